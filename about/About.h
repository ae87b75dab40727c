// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui_About.h"

#include <QPointer>
#include <QWidget>

// The window that names the program and its version. The main window waits, disabled, while
// it is open; every way of closing it frees it and tells the main window through closed().
class TfmAbout : public QWidget, public Ui::TfmAbout
{
    Q_OBJECT

public:
    explicit TfmAbout(QWidget *parent = nullptr);
    ~TfmAbout() override;

signals:
    // Every way of closing the box raises it once, before the box goes.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showProgramIcon();
    void bbCloseClick();
    void FormClose();
};

// The About box while it is open; empty otherwise, also once the window is gone.
extern QPointer<TfmAbout> fmAbout;
