// The frame of one image window inside the main window: an MDI child that
// holds one image view on a document.
#pragma once

#include <QMdiSubWindow>
#include <QString>

#include <memory>

#include "viewer/app/document/tlc_document.h"

namespace corvina::views {
class CCorvinaView;
}

namespace corvina::frames {

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(std::shared_ptr<document::Tlc_Document> document, QWidget* parent = nullptr);
    views::CCorvinaView* view() const { return view_; }
    const std::shared_ptr<document::Tlc_Document>& document() const { return document_; }
    // The document read again, which the view already shows.
    void set_document(std::shared_ptr<document::Tlc_Document> document) { document_ = std::move(document); }
    // The document's path.
    QString path() const { return QString::fromStdString(document_->path()); }

private:
    std::shared_ptr<document::Tlc_Document> document_;
    views::CCorvinaView* view_;
};

}  // namespace corvina::frames
