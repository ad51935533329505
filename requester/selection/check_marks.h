// The two small pictures of the contents list: "Check" (tagged) and
// "UnCheck" (not tagged).
#pragma once

#include <QIcon>
#include <QString>

namespace sendix::selection {

inline const QString check_key = QStringLiteral("Check");
inline const QString uncheck_key = QStringLiteral("UnCheck");

QIcon check_mark_icon(bool checked);

}  // namespace sendix::selection
