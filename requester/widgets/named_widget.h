// A control made with the object name that tests and outside checks find it
// by, in one expression.
#pragma once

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

}  // namespace sendix::widgets
