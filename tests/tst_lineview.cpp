#include <QtTest>

class Tstlineview : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(Tstlineview)
#include "tst_lineview.moc"
