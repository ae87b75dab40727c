#include "Add.h"

TfmAdd *fmAdd = nullptr;

TfmAdd::TfmAdd(const QString &, QWidget *parent) : QWidget(parent, Qt::Window) { setupUi(this); setAttribute(Qt::WA_DeleteOnClose); }
TfmAdd::~TfmAdd() { if (fmAdd == this) fmAdd = nullptr; }
void TfmAdd::setFormColor(const QColor &color) { QPalette p = palette(); p.setColor(QPalette::Window, color); setPalette(p); }
