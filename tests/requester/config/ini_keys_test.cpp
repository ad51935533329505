/*
 * Checks the tables that tie names in the configuration file to members of SendixConfig, and the
 * lookups the names go through. Key names and section headers go into one set, so a header may not
 * repeat a key either. A lookup must return the address of the table's own row.
 */
#include "config/ini_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace sendix::config {
namespace {

// Two rows for one name or one member would make the reader fill one value
// and the writer write another.
TEST(IniKeyTable, EachNameAndMemberOnce)
{
    std::set<std::string> names;
    // Member pointers have no order: lists, searched.
    std::vector<QString SendixConfig::*> texts;
    std::vector<bool SendixConfig::*> flags;
    for (const IniKey& key : ini_keys()) {
        EXPECT_TRUE(names.insert(key.name).second) << key.name;
        // A row fills either a text or a flag member. The master password row has neither, because
        // one MP line carries a password and four flags.
        if (key.text) {
            EXPECT_EQ(std::find(texts.begin(), texts.end(), key.text), texts.end()) << key.name;
            texts.push_back(key.text);
        }
        if (key.flag) {
            EXPECT_EQ(std::find(flags.begin(), flags.end(), key.flag), flags.end()) << key.name;
            flags.push_back(key.flag);
        }
        EXPECT_EQ(key.kind == IniKind::MasterPassword, !key.text && !key.flag) << key.name;
        // Comparing addresses shows that the lookup finds this very row, and it works only while
        // ini_keys() hands out the table itself and not a copy.
        EXPECT_EQ(find_ini_key(QString::fromLatin1(key.name)), &key);
    }
    EXPECT_EQ(find_ini_key(u"lastdir"), nullptr) << "key names are exact";
    for (const IniSection& section : ini_sections()) {
        EXPECT_TRUE(names.insert(section.header).second) << section.header;
        EXPECT_EQ(find_ini_section(QString::fromLatin1(section.header)), &section);
    }
}

TEST(IniKeyTable, HeadersInCapitalsOnlyWhereAllowed)
{
    // The capital form is an accepted alias for some headers and not a general rule: the pull-down
    // header is refused in capitals, as are a lower-case header and a misspelt one.
    EXPECT_NE(find_ini_section(u"[CONVERTTYPES]"), nullptr);
    EXPECT_NE(find_ini_section(u"[MULTIPLEPRINTERS]"), nullptr);
    EXPECT_EQ(find_ini_section(u"[PULLDOWNREQUESTER]"), nullptr);
    EXPECT_EQ(find_ini_section(u"[opaquepens]"), nullptr);
    EXPECT_EQ(find_ini_section(u"[Convertypes]"), nullptr);
}

}  // namespace
}  // namespace sendix::config
