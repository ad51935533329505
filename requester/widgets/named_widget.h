// A control made with the object name that tests and outside checks find it
// by, in one expression.
#pragma once

#include <QHBoxLayout>
#include <QPushButton>
#include <QString>

#include "platform/string_table.h"

namespace sendix::widgets {

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A push button captioned with a string-table text.
inline QPushButton* named_button(QWidget* parent, int text, const char* name)
{
    return named(new QPushButton(platform::load_string(text), parent), name);
}

// A dialog's OK button (the default) and Cancel button, named cmdOK and
// cmdCancel, and the row that holds them at its right.
inline QHBoxLayout* ok_cancel_row(QWidget* parent, QPushButton*& ok, QPushButton*& cancel)
{
    ok = named_button(parent, platform::str::Ok, "cmdOK");
    ok->setDefault(true);
    cancel = named_button(parent, platform::str::Cancel, "cmdCancel");
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace sendix::widgets
