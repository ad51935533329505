// The thin dialog over an import: a busy progress bar with Cancel while the
// converter runs (shown once it takes longer than a moment), the window
// stays responsive.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace corvina::import {

// The TLC pages to show for a scan or plot: from the cache, else converted
// now. Empty when cancelled or failed; error then says why ("" when the user
// cancelled).
QStringList pages_for_view(QWidget* parent, const QString& source, QString* error);

}  // namespace corvina::import
