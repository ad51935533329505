/*
 * Checks the ordered list of chosen files and its one current entry, an index that is -1 when
 * nothing is selected. The commands that reorder or remove act on the current entry, so each test
 * looks at the order and the index together. Paths are removed with case ignored, whereas dropped
 * files count as duplicates only when they match exactly.
 */
#include "selection/selected_files.h"

#include <gtest/gtest.h>

namespace sendix::selection {
namespace {

// The current index is set after the entries are in, so it refers to the finished list; -1 leaves
// nothing selected.
SelectedFiles list_of(std::initializer_list<const char*> names, int current)
{
    SelectedFiles list;
    for (const char* n : names)
        list.append(QString::fromUtf8(n));
    list.set_current(current);
    return list;
}

QStringList names(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QString::fromUtf8(n);
    return out;
}

// One row of the table below: the command is a pointer to a member function, run on a, b, c with
// current selected, and order and selected are what must come out.
struct OrderCase {
    const char* what;
    void (SelectedFiles::*command)();
    int current;
    QStringList order;
    int selected;
};

class OrderCommands : public testing::TestWithParam<OrderCase> { };

TEST_P(OrderCommands, MoveAndKeepEdges)
{
    const OrderCase& c = GetParam();
    SelectedFiles list = list_of({"a", "b", "c"}, c.current);
    (list.*c.command)();
    EXPECT_EQ(list.entries(), c.order) << c.what;
    EXPECT_EQ(list.current(), c.selected) << c.what;
}

// A moved entry stays selected at its new place, so repeating a command carries the same file on.
// At an edge, or with nothing selected, nothing changes. Reverse is the exception: it drops the
// selection.
INSTANTIATE_TEST_SUITE_P(
    SelectedFiles, OrderCommands,
    testing::Values(OrderCase{"up from middle", &SelectedFiles::move_up_one, 1, names({"b", "a", "c"}), 0},
                    OrderCase{"up on first", &SelectedFiles::move_up_one, 0, names({"a", "b", "c"}), 0},
                    OrderCase{"up with none", &SelectedFiles::move_up_one, -1, names({"a", "b", "c"}), -1},
                    OrderCase{"down from middle", &SelectedFiles::move_down_one, 1, names({"a", "c", "b"}), 2},
                    OrderCase{"down on last", &SelectedFiles::move_down_one, 2, names({"a", "b", "c"}), 2},
                    OrderCase{"down with none", &SelectedFiles::move_down_one, -1, names({"a", "b", "c"}), -1},
                    OrderCase{"top from last", &SelectedFiles::move_to_top, 2, names({"c", "a", "b"}), 0},
                    OrderCase{"top on first", &SelectedFiles::move_to_top, 0, names({"a", "b", "c"}), 0},
                    OrderCase{"bottom from first", &SelectedFiles::move_to_bottom, 0, names({"b", "c", "a"}), 2},
                    OrderCase{"bottom on last", &SelectedFiles::move_to_bottom, 2, names({"a", "b", "c"}), 2},
                    OrderCase{"bottom with none", &SelectedFiles::move_to_bottom, -1, names({"a", "b", "c"}), -1},
                    OrderCase{"reverse", &SelectedFiles::reverse, 1, names({"c", "b", "a"}), -1}));

TEST(SelectedFiles, ReverseOfOneOrNoneChangesNothing)
{
    SelectedFiles one = list_of({"a"}, 0);
    one.reverse();
    EXPECT_EQ(one.entries(), names({"a"}));
    // With a single entry reverse does nothing at all, so the selection survives, unlike in the
    // three-entry case above.
    EXPECT_EQ(one.current(), 0);
    SelectedFiles none;
    none.reverse();
    EXPECT_TRUE(none.empty());
}

TEST(SelectedFiles, RemoveSelectsTheNextOrTheNewLast)
{
    SelectedFiles list = list_of({"a", "b", "c"}, 1);
    EXPECT_EQ(list.remove_current(), QStringLiteral("b"));
    EXPECT_EQ(list.entries(), names({"a", "c"}));
    // The index stays at 1, where c has moved up into the place of b.
    EXPECT_EQ(list.current(), 1);
    EXPECT_EQ(list.remove_current(), QStringLiteral("c"));
    // The removed entry was the last one, so index 1 would lie past the end and the selection
    // steps back to 0.
    EXPECT_EQ(list.current(), 0);
    EXPECT_EQ(list.remove_current(), QStringLiteral("a"));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.current(), -1);
    // With nothing selected there is no path to return, and the result tests as false.
    EXPECT_FALSE(list.remove_current());
}

TEST(SelectedFiles, RemovePathIgnoresCaseAndKeepsTheSelectionOnItsEntry)
{
    SelectedFiles list = list_of({"/p/A.plt", "/p/b.plt", "/p/c.plt"}, 2);
    EXPECT_TRUE(list.remove_path(QStringLiteral("/P/a.PLT")));
    EXPECT_EQ(list.entries(), names({"/p/b.plt", "/p/c.plt"}));
    // An entry above the selected one went away, so the index drops from 2 to 1 to stay on
    // /p/c.plt.
    EXPECT_EQ(list.current(), 1);
    EXPECT_FALSE(list.remove_path(QStringLiteral("/p/missing.plt")));
    EXPECT_TRUE(list.remove_path(QStringLiteral("/p/c.plt")));
    // Removing the selected entry by its path clears the selection, where remove_current would
    // pass it to a neighbour.
    EXPECT_EQ(list.current(), -1);
}

TEST(SelectedFiles, DropsAddListedTypesWithoutExactDuplicates)
{
    SelectedFiles list = list_of({"/p/a.plt"}, -1);
    const auto listed = [](const QString& p) { return p.endsWith(QStringLiteral(".plt"), Qt::CaseInsensitive); };
    // The first path is already in the list, A.plt differs in case and goes in, notes.txt is
    // turned down by the predicate, and b.plt goes in once because its repeat is checked against
    // the entry just added. That makes 2.
    const int added = list.add_dropped(names({"/p/a.plt", "/p/A.plt", "/p/notes.txt", "/p/b.plt", "/p/b.plt"}), listed);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(list.entries(), names({"/p/a.plt", "/p/A.plt", "/p/b.plt"}));
}

}  // namespace
}  // namespace sendix::selection
