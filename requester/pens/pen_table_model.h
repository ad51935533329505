// The pen grid of the setup screen as a model: 256 rows of pen number,
// width and pattern, edited by choosing from fixed lists. It works on its
// own copy of the widths and patterns; the screen compares and stores it.
#pragma once

#include "penfile/pen_table.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <array>
#include <cstdint>

namespace sendix::pens {

class PenTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { PenColumn = 0, WidthColumn = 1, PatternColumn = 2 };

    explicit PenTableModel(QObject* parent = nullptr);

    // The width list: one item per width from 4 to 255, a blank and the
    // width in three places, and for even widths six blanks and the width
    // in millimetres ("   4      0.10mm", "   5").
    static const QStringList& width_items();
    // The pattern list: "  0 - Solid " and names 1 to 15 with one more
    // leading blank. Opaque is not offered.
    static const QStringList& pattern_items();
    // The text an opaque pen shows in the pattern column.
    static QString opaque_text();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: the cell's text. EditRole: the chosen item's index in
    // its list (-1 for an opaque pen's pattern).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // EditRole with an item index of the column's list.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Gives every row in `rows` item `item` of `column`'s list.
    void set_rows(int column, const QList<int>& rows, int item);

    // show_pens: the table's widths and patterns into the grid.
    void show_pens(const penfile::PenTable& table);
    // The grid's widths and patterns into `table`.
    void store_pens(penfile::PenTable& table) const;
    bool differs_from(const penfile::PenTable& table) const;

private:
    std::array<std::int16_t, penfile::pen_count> widths_{};
    std::array<std::int16_t, penfile::pen_count> patterns_{};
};

}  // namespace sendix::pens
