// The frame of one image window inside the main window: an MDI child that
// holds one image view on a document.
#pragma once

#include <QMdiSubWindow>

#include <memory>

#include "viewer/app/frames/image_document.h"

namespace corvina {

class CCorvinaView;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(std::shared_ptr<Image_Document> document, QWidget* parent = nullptr);
    CCorvinaView* view() const { return view_; }
    const std::shared_ptr<Image_Document>& document() const { return document_; }

private:
    std::shared_ptr<Image_Document> document_;
    CCorvinaView* view_;
};

}  // namespace corvina
