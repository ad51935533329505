/*
 * Joins a machine type, its outer blanks trimmed, and a suffix with one blank.
 */
#include "schemes/printer_choice.h"

namespace sendix::schemes {

QString printer_title(const QString& machine_type, const QString& suffix)
{
    return machine_type.trimmed() + u' ' + suffix;
}

}  // namespace sendix::schemes
