// A form's control found by its object name, as outside checks find it.
#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace sendix::testing_controls {

// `form` is a pointer or a smart pointer to the form; the control must exist.
template <typename W, typename Form>
W* control(const Form& form, const char* name)
{
    W* found = std::to_address(form)->template findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

}  // namespace sendix::testing_controls
