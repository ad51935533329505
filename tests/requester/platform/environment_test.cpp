/*
 * Resolves a "%NAME" reference against a list of NAME=value strings, first with a hand-made list
 * and then with the entries of the running process. The result is optional, which keeps a variable
 * with an empty value apart from one that does not exist. Text without a leading percent sign
 * comes back unchanged.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>

namespace sendix::platform {
namespace {

struct ReferenceCase {
    const char* value;
    bool upper_case;
    const char* expected;  // null: no value
};

TEST(EnvironmentReference, WholeNameMatchesInCapitals)
{
    // TEMPLATE stands before TEMP on purpose: a lookup that compared only the first letters would
    // answer "%TEMP" with "wrong".
    const QStringList env = {QStringLiteral("TEMPLATE=wrong"), QStringLiteral("USERNAME=jsmith"),
                             QStringLiteral("TEMP=/var/Tmp/"), QStringLiteral("EMPTY=")};
    const ReferenceCase cases[] = {
        {"%username", true, "JSMITH"},
        {"%USERNAME", true, "JSMITH"},
        {"%TEMP", true, "/VAR/TMP/"},
        {"%TEMP", false, "/var/Tmp/"},  // paths keep their case on this system
        {"%EMPTY", true, ""},
        {"%TEMPL", true, nullptr},  // a prefix of a name is not the name
        {"%NOSUCH", true, nullptr},
        {"%", true, nullptr},
        {"plain text", true, "plain text"},
        {"", true, ""},
    };
    for (const ReferenceCase& c : cases) {
        const auto got = resolve_environment_reference(QString::fromUtf8(c.value), env, c.upper_case);
        if (!c.expected) {
            EXPECT_FALSE(got.has_value()) << c.value;
        } else {
            ASSERT_TRUE(got.has_value()) << c.value;
            EXPECT_EQ(*got, QString::fromUtf8(c.expected)) << c.value;
        }
    }
}

TEST(EnvironmentEntries, HoldThisProcessEnvironment)
{
    // The value holds equals signs itself, so only the first one may end the name.
    qputenv("SENDIX_TEST_ENTRY", "value=with=equals");
    const auto got = resolve_environment_reference(QStringLiteral("%sendix_test_entry"), environment_entries(), false);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, QStringLiteral("value=with=equals"));
}

}  // namespace
}  // namespace sendix::platform
