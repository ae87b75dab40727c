#include "About.h"

TfmAbout *fmAbout = nullptr;

TfmAbout::TfmAbout(QWidget *parent) : QWidget(parent, Qt::Window) { setupUi(this); setAttribute(Qt::WA_DeleteOnClose); }
TfmAbout::~TfmAbout() { if (fmAbout == this) fmAbout = nullptr; }
