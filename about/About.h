#pragma once

#include "ui_About.h"

#include <QWidget>

// The window that names the program and its version (work in progress).
class TfmAbout : public QWidget, public Ui::TfmAbout
{
    Q_OBJECT
public:
    explicit TfmAbout(QWidget *parent = nullptr);
    ~TfmAbout() override;
};

extern TfmAbout *fmAbout;
