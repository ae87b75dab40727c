#pragma once

#include "ui_Add.h"

#include <QWidget>

// The exercise editor (work in progress).
class TfmAdd : public QWidget, public Ui::TfmAdd
{
    Q_OBJECT
public:
    enum CloseMode : quint8 { AppendLines = 1, ReplaceLines = 2, HandNothingBack = 3 };

    explicit TfmAdd(const QString &programDirectory, QWidget *parent = nullptr);
    ~TfmAdd() override;

    void setFormColor(const QColor &color);

    quint8 FCloseMode = HandNothingBack;
};

extern TfmAdd *fmAdd;
