// SPDX-License-Identifier: MIT
#include "SystemWindow.h"

#include <QMessageBox>
#include <cstdio>

namespace platform::backend {

void ShowMessageBox(const std::string& caption, const std::string& text, SystemWindow* owner) {
    if (owner == nullptr) {
        std::fprintf(stderr, "%s\n", text.c_str()); // for a terminal, should the box not show
    }
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok, owner);
    // Modal for the whole program: the other windows are disabled while it is up, and its
    // own loop keeps ticks and repaints going.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace platform::backend
