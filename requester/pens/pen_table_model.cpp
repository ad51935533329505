// The pen grid's rows, lists and edits.
#include "pens/pen_table_model.h"

#include "pens/pens_strings.h"
#include "platform/string_table.h"
#include "text/number_text.h"

#include <algorithm>

namespace sendix::pens {
namespace {

// Holds the pen grid's own widths and patterns and translates between them and the indexes of two
// fixed lists. A width's index is the width less 4, and a pattern's index is the pattern itself.
// show_pens copies a table in, setData and set_rows change the copy, and store_pens writes it out
// to a table the caller passes. Until then no edit reaches any table, and differs_from tells
// whether there is something to store.
std::int16_t width_of_item(int item)
{
    return std::int16_t(penfile::min_pen_width + item);
}

// Width 4 gives 0 and 255 gives 251. The clamp keeps the result a valid index of width_items: 300
// also gives 251.
int item_of_width(std::int16_t width)
{
    return std::clamp<int>(width, penfile::min_pen_width, penfile::max_pen_width) - penfile::min_pen_width;
}

}  // namespace

PenTableModel::PenTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    widths_.fill(penfile::min_pen_width);
}

const QStringList& PenTableModel::width_items()
{
    static const QStringList items = [] {
        QStringList list;
        // The order has to match width_of_item: the item at index 6 is width 10, shown with
        // 0.25mm. An odd width such as 5 would need three decimals (0.125), so it shows none.
        for (int w = penfile::min_pen_width; w <= penfile::max_pen_width; ++w) {
            QString item = u' ' + QString::number(w).rightJustified(3, u' ');
            // Even widths are whole hundredths of a millimetre.
            if (w % 2 == 0)
                item += QStringLiteral("      ") + QString::number(w * 0.025, 'f', 2) + QStringLiteral("mm");
            list << item;
        }
        return list;
    }();
    return items;
}

// The list is built at the first call and kept for the run, with the string loaded then. An item's
// place is its pattern number, so the order must stay 0 to 15.
const QStringList& PenTableModel::pattern_items()
{
    static const QStringList items = [] {
        QStringList list{QStringLiteral("  0 - ") + platform::load_string(str::GridSolid) + u' '};
        for (int p = 1; p <= 15; ++p)
            list << u' ' + QString::fromUtf8(penfile::pattern_name(p));
        return list;
    }();
    return items;
}

QString PenTableModel::opaque_text()
{
    return QStringLiteral(" 16 - ") + platform::load_string(str::PatternOpaque);
}

int PenTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : penfile::pen_count;
}

int PenTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant PenTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= penfile::pen_count)
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case PenColumn:
            return QString::number(index.row()).rightJustified(3, u'0');
        case WidthColumn:
            return width_items().at(item_of_width(widths_[row]));
        case PatternColumn: {
            const int p = patterns_[row];
            // Whatever is not in the list, such as opaque_pattern (-1), shows as opaque.
            return p >= 0 && p < pattern_items().size() ? pattern_items().at(p) : opaque_text();
        }
        }
    } else if (role == Qt::EditRole) {
        switch (index.column()) {
        case WidthColumn:
            return item_of_width(widths_[row]);
        case PatternColumn:
            return patterns_[row] >= 0 && patterns_[row] <= 15 ? int(patterns_[row]) : -1;
        }
    }
    return {};
}

QVariant PenTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return {};
    switch (section) {
    case PenColumn:
        return platform::load_string(str::PenColumn);
    case WidthColumn:
        return platform::load_string(str::WidthColumn);
    case PatternColumn:
        return platform::load_string(str::PatternColumn);
    }
    return {};
}

Qt::ItemFlags PenTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() != PenColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

// The value is a list index, not a width: 6 in the width column sets width 10. An index outside
// the column's list is refused and changes nothing.
bool PenTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() == PenColumn)
        return false;
    bool ok = false;
    const int item = value.toInt(&ok);
    if (!ok)
        return false;
    const int count = index.column() == WidthColumn ? int(width_items().size()) : int(pattern_items().size());
    if (item < 0 || item >= count)
        return false;
    set_rows(index.column(), {index.row()}, item);
    return true;
}

// Rows outside the grid are skipped, and an item outside the column's list changes no row. Each
// changed cell is announced by itself, since the rows need not be adjacent.
void PenTableModel::set_rows(int column, const QList<int>& rows, int item)
{
    for (const int row : rows) {
        if (row < 0 || row >= penfile::pen_count)
            continue;
        const auto r = static_cast<std::size_t>(row);
        if (column == WidthColumn && item >= 0 && item < width_items().size())
            widths_[r] = width_of_item(item);
        else if (column == PatternColumn && item >= 0 && item < pattern_items().size())
            patterns_[r] = std::int16_t(item);
        else
            continue;
        const QModelIndex cell = this->index(row, column);
        emit dataChanged(cell, cell);
    }
}

void PenTableModel::show_pens(const penfile::PenTable& table)
{
    widths_ = table.Widths;
    patterns_ = table.Patterns;
    // Announces the whole grid, first to last cell, so that attached views repaint it.
    emit dataChanged(index(0, 0), index(penfile::pen_count - 1, 2));
}

// Widths are read back from the cell's text, so the list texts must go on beginning with the
// width: item 1, "   5", stores 5. Patterns are copied as they are, which keeps an opaque pen at
// -1.
void PenTableModel::store_pens(penfile::PenTable& table) const
{
    for (std::size_t i = 0; i < widths_.size(); ++i) {
        // What the width cell's text begins with, as the screen reads it back.
        table.Widths[i] =
            text::round_half_even_16(text::number_at_start(width_items().at(item_of_width(widths_[i])).trimmed()));
        table.Patterns[i] = patterns_[i];
    }
}

// Stores into a copy, so that the comparison sees just what a save would write. A table width
// above 255 would be stored as 255 and so count as a difference without an edit.
bool PenTableModel::differs_from(const penfile::PenTable& table) const
{
    penfile::PenTable grid = table;
    store_pens(grid);
    return grid.Widths != table.Widths || grid.Patterns != table.Patterns;
}

}  // namespace sendix::pens
