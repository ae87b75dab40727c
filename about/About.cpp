// SPDX-License-Identifier: GPL-3.0-or-later
#include "About.h"

#include "FittingText.h"
#include "Guard.h"
#include "WindowFrame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPixmap>

QPointer<TfmAbout> fmAbout;

namespace {

// The program's icon, built into the program from packaging/.
const QString ProgramIconResource = QStringLiteral(":/about/paltsekhod.png");

} // namespace

TfmAbout::TfmAbout(QWidget *parent)
    : QWidget(parent, widgets::OwnedDialogFrame)
{
    setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    showProgramIcon();

    // Labels fit their text, whatever font stands in for the one the window names.
    ProductName->adjustSize();
    Version->adjustSize();
    Copyright->adjustSize();
    // The button's text is drawn smaller where that font runs wider than its room.
    widgets::fitTexts(this);

    widgets::connectHandler(bbClose, &QPushButton::clicked, this, &TfmAbout::bbCloseClick);

    widgets::centreOnScreen(this);
}

TfmAbout::~TfmAbout() = default;

void TfmAbout::showProgramIcon()
{
    ProgramIcon->setPixmap(QPixmap(ProgramIconResource));
}

void TfmAbout::bbCloseClick()
{
    close();
}

void TfmAbout::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void TfmAbout::FormClose()
{
    // The main window gives the input the focus once it is enabled and active again.
    emit closed();
}
