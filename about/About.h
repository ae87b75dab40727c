#pragma once

#include "ui_About.h"

#include <QWidget>

// The window that names the program and its version. The main window waits, disabled, while
// it is open; every way of closing it frees it and gives the main window back.
class TfmAbout : public QWidget, public Ui::TfmAbout
{
    Q_OBJECT

public:
    explicit TfmAbout(QWidget *parent = nullptr);
    ~TfmAbout() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showProgramIcon();
    void bbCloseClick();
    void FormClose();
};

extern TfmAbout *fmAbout;
