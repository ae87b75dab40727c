// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassWindow.h"

#include "AssignmentDialog.h"
#include "AtomicWrite.h"
#include "ClassServer.h"
#include "Messages.h"
#include "NewLoginsDialog.h"
#include "StudentDialog.h"
#include "StudentRows.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace classwindow {

using namespace classroom;

namespace {

// Gives a teacher a window on a class server: it logs in, shows a class's students, and adds
// students, resets passwords, stores assignments, exports the table and opens a student's history.
// Requests go out through FServer and their answers come back as its signals. Apart from history
// and the re-reads after a change, a request is preceded by setBusy(true), and its handler calls
// setBusy(false). FTable keeps the last table read, and row numbers in tbStudents index its
// students, so the two must change together.
const QSize DefaultSize(900, 520);
// A class's usual size: the window first opens with room for this many rows.
constexpr int ShownRows = 30;

} // namespace

// The controls must exist before sizeHint(), which measures the table and the layout, and before
// an answer from the server, whose handlers write to them. FServer is a child of the window and
// goes with it.
ClassWindow::ClassWindow(const QString &exerciseFolder, QWidget *mainWindow)
    // Kept above the main window, like the statistics window, and never modal.
    : QDialog(mainWindow)
    , FExerciseFolder(exerciseFolder)
    , FServer(new ClassServer(this))
{
    setObjectName(QStringLiteral("fmClass"));
    setWindowTitle(QStringLiteral("Класс"));
    createControls();
    // Set here: on show Qt would hold a window to two thirds of the screen and its height to
    // what the wrapped state line needs.
    resize(sizeHint());
    connect(FServer, &ClassServer::connected, this, &ClassWindow::connected);
    connect(FServer, &ClassServer::tableRead, this, &ClassWindow::tableRead);
    connect(FServer, &ClassServer::studentsAdded, this, [this](const QString &className, const AccountsResult &result) {
        setBusy(false, QString());
        // Adding can succeed in part. The error is shown alone only when no login was created or
        // found; if three were created before a failure, the dialog still gets the whole result.
        if (!result.ok() && result.created.isEmpty() && result.existing.isEmpty()) {
            showError(result.outcome.error());
            return;
        }
        NewLoginsDialog dialog(className, result, this);
        dialog.exec();
        // A class that was just created is not in the list yet, and setCurrentText() on a list
        // that cannot be edited selects only what it finds there.
        if (cbClasses->findText(className) < 0)
            cbClasses->addItem(className);
        cbClasses->setCurrentText(className);
        // If the class was already the chosen one, the line above changes no index and sends no
        // signal, so the read that shows the new students is asked for here.
        FServer->readTable(className);
    });
    connect(FServer, &ClassServer::passwordsReset, this,
            [this](const QString &className, const AccountsResult &result) {
                setBusy(false, QString());
                // Unlike adding, a reset is taken as a whole: with an error no dialog of passwords
                // opens.
                if (!result.ok()) {
                    showError(result.outcome.error());
                    return;
                }
                NewLoginsDialog dialog(className, result, this, NewLoginsDialog::NewPasswords);
                dialog.exec();
            });
    connect(FServer, &ClassServer::assignmentStored, this,
            [this](const QString &className, const outcome::Result<> &stored) {
                setBusy(false, QString());
                if (!stored) {
                    showError(stored.error());
                    return;
                }
                // This text stands until the table asked for below arrives, when tableRead() puts
                // the count of students in its place.
                lbState->setText(QStringLiteral("Задание классу %1 задано.").arg(className));
                FServer->readTable(className);
            });
}

ClassWindow::~ClassWindow() = default;

// Both the main Enter key and the one on the keypad open the current row. The key is swallowed
// even when there is no current row: currentRow() is then -1, which tbStudentsActivated() turns
// away. As the table does not see the key, it cannot also report the row through cellActivated and
// open a second dialog.
bool ClassWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tbStudents && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            tbStudentsActivated(tbStudents->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QSize ClassWindow::sizeHint() const
{
    // Room for a class of ShownRows and every column at its widest usual text, where the
    // screen has it.
    QSize table(2 * tbStudents->frameWidth() + tbStudents->verticalScrollBar()->sizeHint().width(),
                2 * tbStudents->frameWidth() + tbStudents->horizontalHeader()->sizeHint().height()
                    + ShownRows * tbStudents->verticalHeader()->defaultSectionSize());
    // A sample row stands in for real students, so the size does not depend on what has been read;
    // the constructor needs it while the table is still empty.
    const QStringList widest = studentRow(widestStudent());
    // Room on both sides of the text plus 8 pixels: a style margin of 3 gives 2 * 3 + 8 = 14.
    const int margin = 2 * tbStudents->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tbStudents) + 8;
    // Each column takes the wider of its heading and its sample text. value() gives an empty
    // string if the sample has fewer texts than there are columns, and the heading then decides.
    for (int column = 0; column < tbStudents->columnCount(); ++column)
        table.rwidth() += std::max(tbStudents->horizontalHeader()->sectionSizeHint(column),
                                   tbStudents->fontMetrics().horizontalAdvance(widest.value(column)) + margin);
    const QSize whole = layout()->sizeHint();
    const QSize tableNow = tbStudents->sizeHint();
    // The table's own hint is taken out of the layout's and the wanted size put in its place. With
    // a layout hint 400 high, a table hint of 192 and a wanted table of 780, the height is 400 -
    // 192 + 780 = 988. The width never falls below the layout's own hint.
    QSize wanted(std::max(whole.width(), whole.width() - tableNow.width() + table.width()),
                 whole.height() - tableNow.height() + table.height());
    wanted = wanted.expandedTo(DefaultSize).expandedTo(minimumSizeHint());
    if (const QScreen *shownOn = screen()) {
        // The frame and the desktop's panels take some of the screen.
        const QSize room = shownOn->availableGeometry().size() * 9 / 10;
        // The smallest usable size is applied last, so it wins over the screen's limit. On a free
        // area of 1920 by 1080 the limit is 1728 by 972, and a height of 988 becomes 972.
        wanted = wanted.boundedTo(room).expandedTo(minimumSizeHint());
    }
    return wanted;
}

// Builds the widgets without parents; the layout set on the window near the end makes the window
// their owner. The closing setBusy() touches the buttons, the class list and the table, so it has
// to come after all of them.
void ClassWindow::createControls()
{
    edServer = new QLineEdit;
    edServer->setObjectName(QStringLiteral("edServer"));
    edServer->setAccessibleName(QStringLiteral("Сервер"));
    edServer->setPlaceholderText(QStringLiteral("postgresql://логин@сервер/база"));
    edPassword = new QLineEdit;
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setAccessibleName(QStringLiteral("Пароль"));
    edPassword->setEchoMode(QLineEdit::Password);
    bbConnect = new QPushButton(QStringLiteral("Подключиться"));
    bbConnect->setObjectName(QStringLiteral("bbConnect"));
    // Enter in the address or password field presses this button.
    bbConnect->setDefault(true);
    connect(bbConnect, &QPushButton::clicked, this, &ClassWindow::bbConnectClick);
    auto *serverLabel = new QLabel(QStringLiteral("Сервер:"));
    serverLabel->setBuddy(edServer);
    auto *passwordLabel = new QLabel(QStringLiteral("Пароль:"));
    passwordLabel->setBuddy(edPassword);
    auto *login = new QHBoxLayout;
    login->addWidget(serverLabel);
    login->addWidget(edServer, 3);
    login->addWidget(passwordLabel);
    login->addWidget(edPassword, 1);
    login->addWidget(bbConnect);

    lbState = new QLabel(QStringLiteral("Подключитесь к серверу класса своим логином учителя."));
    lbState->setObjectName(QStringLiteral("lbState"));
    lbState->setWordWrap(true);
    lbState->setTextInteractionFlags(Qt::TextSelectableByMouse);

    cbClasses = new QComboBox;
    cbClasses->setObjectName(QStringLiteral("cbClasses"));
    cbClasses->setAccessibleName(QStringLiteral("Класс"));
    cbClasses->setMinimumContentsLength(8);
    // The slot takes no index and reads the current text itself, so the refresh button can share
    // it.
    connect(cbClasses, &QComboBox::currentIndexChanged, this, &ClassWindow::cbClassesChanged);
    bbRefresh = new QPushButton(QStringLiteral("Обновить"));
    bbRefresh->setObjectName(QStringLiteral("bbRefresh"));
    connect(bbRefresh, &QPushButton::clicked, this, &ClassWindow::cbClassesChanged);
    auto *classLabel = new QLabel(QStringLiteral("Класс:"));
    classLabel->setBuddy(cbClasses);
    auto *classes = new QHBoxLayout;
    classes->addWidget(classLabel);
    classes->addWidget(cbClasses);
    classes->addWidget(bbRefresh);
    classes->addStretch(1);

    const QStringList columns = studentColumns();
    tbStudents = new QTableWidget(0, int(columns.size()));
    tbStudents->setObjectName(QStringLiteral("tbStudents"));
    tbStudents->setAccessibleName(QStringLiteral("Ученики"));
    tbStudents->setHorizontalHeaderLabels(columns);
    tbStudents->verticalHeader()->hide();
    // Rows of one line of text, so that a class of 30 fits on a 1024-pixel screen.
    tbStudents->verticalHeader()->setDefaultSectionSize(tbStudents->fontMetrics().height() + 8);
    // The table only shows FTable; text edited in a cell would not reach the server or the export.
    tbStudents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbStudents->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbStudents->setSelectionMode(QAbstractItemView::SingleSelection);
    tbStudents->setWordWrap(false);
    tbStudents->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tbStudents->horizontalHeader()->setStretchLastSection(true);
    tbStudents->setToolTip(QStringLiteral("Двойной щелчок или Enter: история ученика"));
    connect(tbStudents, &QTableWidget::cellActivated, this, [this](int row, int) { tbStudentsActivated(row); });
    // Enter on a row opens the student and goes no further: the window's default button would
    // take it too.
    tbStudents->installEventFilter(this);

    bbAddStudents = new QPushButton(QStringLiteral("Добавить учеников…"));
    bbAddStudents->setObjectName(QStringLiteral("bbAddStudents"));
    bbNewPassword = new QPushButton(QStringLiteral("Новый пароль…"));
    bbNewPassword->setObjectName(QStringLiteral("bbNewPassword"));
    bbNewPassword->setToolTip(QStringLiteral("Дать выбранному ученику новый пароль взамен потерянного"));
    connect(bbNewPassword, &QPushButton::clicked, this, &ClassWindow::bbNewPasswordClick);
    // setBusy() does not run when the selection moves, so the button is brought up to date here
    // too. bbAddStudents is enabled exactly when the window is connected and idle, and so serves
    // as the sign of that: moving through rows during a request does not enable the button.
    connect(tbStudents, &QTableWidget::currentCellChanged, this, [this](int row) {
        bbNewPassword->setEnabled(bbAddStudents->isEnabled() && row >= 0 && row < int(FTable.students.size()));
    });
    bbAssignment = new QPushButton(QStringLiteral("Задание…"));
    bbAssignment->setObjectName(QStringLiteral("bbAssignment"));
    bbAssignment->setToolTip(QStringLiteral("Упражнение и цели для класса"));
    bbExport = new QPushButton(QStringLiteral("Экспорт…"));
    bbExport->setObjectName(QStringLiteral("bbExport"));
    bbExport->setToolTip(QStringLiteral("Сохранить таблицу класса в CSV"));
    bbClose = new QPushButton(QStringLiteral("Закрыть"));
    bbClose->setObjectName(QStringLiteral("bbClose"));
    connect(bbAddStudents, &QPushButton::clicked, this, &ClassWindow::bbAddStudentsClick);
    connect(bbAssignment, &QPushButton::clicked, this, &ClassWindow::bbAssignmentClick);
    connect(bbExport, &QPushButton::clicked, this, &ClassWindow::bbExportClick);
    connect(bbClose, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbAddStudents);
    buttons->addWidget(bbNewPassword);
    buttons->addWidget(bbAssignment);
    buttons->addStretch(1);
    buttons->addWidget(bbExport);
    buttons->addWidget(bbClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(login);
    layout->addWidget(lbState);
    layout->addLayout(classes);
    layout->addWidget(tbStudents, 1);
    layout->addLayout(buttons);
    setBusy(false, QString());
}

// While a request is with the server its buttons wait; the window itself stays usable.
void ClassWindow::setBusy(bool busy, const QString &what)
{
    // An empty text leaves the state line alone, so a handler can free the buttons first and
    // choose its message afterwards.
    if (!what.isEmpty())
        lbState->setText(what);
    bbConnect->setEnabled(!busy);
    const bool ready = FConnected && !busy;
    cbClasses->setEnabled(ready);
    // Reading and assigning need a class to act on; adding students does not, since it can create
    // the first one.
    bbRefresh->setEnabled(ready && cbClasses->count() > 0);
    bbAddStudents->setEnabled(ready);
    const int row = tbStudents->currentRow();
    // The row is checked against FTable as well as for -1, because the login is looked up there.
    bbNewPassword->setEnabled(ready && row >= 0 && row < int(FTable.students.size()));
    bbAssignment->setEnabled(ready && cbClasses->count() > 0);
    // Export works from the table already held, so it needs neither a connection nor an idle
    // server.
    bbExport->setEnabled(!FTable.students.isEmpty());
}

// The error goes to the state line as well as to the message, so it can still be read and copied
// there later. Handlers call setBusy() before this, not after, so that no other text covers it.
void ClassWindow::showError(const QString &error)
{
    lbState->setText(error);
    // The namespace is needed: without it the method would call itself without end.
    widgets::showError(error);
}

void ClassWindow::bbConnectClick()
{
    // Spaces around a pasted address are dropped. An address that cannot be parsed returns before
    // FConnected is touched, so a connection already made stays in use.
    const outcome::Result<ServerAddress> parsed = parseServerUri(edServer->text().trimmed());
    if (!parsed) {
        showError(parsed.error());
        return;
    }
    // Until connected() reports success, cbClassesChanged() sends no reads.
    FConnected = false;
    setBusy(true, QStringLiteral("Подключение к %1…").arg(parsed->place()));
    FServer->connectTo(*parsed, edPassword->text());
}

void ClassWindow::connected(const outcome::Result<ClassLogin> &connection)
{
    FConnected = connection.ok();
    // After a failed login the password stays in its field for another try; it is cleared only on
    // success.
    if (!FConnected) {
        setBusy(false, QString());
        showError(connection.error());
        return;
    }
    const QString &login = connection->login;
    const QStringList &classes = connection->classes;
    // The password has served; it is not kept in the window.
    edPassword->clear();
    {
        // Filling the list would signal a new index and start a read at once; the setBusy(false)
        // below would then free the buttons while that read was still running. The inner block
        // ends the silence before the one deliberate read at the end.
        const QSignalBlocker blocker(cbClasses);
        cbClasses->clear();
        cbClasses->addItems(classes);
    }
    setBusy(false, classes.isEmpty()
                       ? QStringLiteral("%1: классов пока нет. Добавьте учеников, чтобы создать класс.").arg(login)
                       : QStringLiteral("Вы вошли как %1.").arg(login));
    if (!classes.isEmpty())
        cbClassesChanged();
}

// Serves a change of class, the refresh button and a fresh login alike. The empty name covers a
// list without classes.
void ClassWindow::cbClassesChanged()
{
    const QString className = cbClasses->currentText();
    if (className.isEmpty() || !FConnected)
        return;
    setBusy(true, QStringLiteral("Класс %1 читается…").arg(className));
    FServer->readTable(className);
}

// The combo box is disabled while the window is busy, but studentsAdded can still move it to
// another class. An answer dropped for that reason also leaves the buttons as they are, since
// setBusy(false) comes after the check.
void ClassWindow::tableRead(const QString &className, const outcome::Result<ClassTable> &table)
{
    // An answer for a class no longer chosen is left out.
    if (className != cbClasses->currentText())
        return;
    // A failed read keeps the previous table and its rows, which can still be exported.
    if (!table) {
        setBusy(false, QString());
        showError(table.error());
        return;
    }
    // FTable is replaced first: fillStudents() draws from it, and setBusy() judges by its size
    // whether export and a new password are possible.
    FTable = *table;
    fillStudents();
    setBusy(false, QStringLiteral("Класс %1: учеников %2.").arg(table->className).arg(table->students.size()));
}

// Row r must show FTable.students[r], because opening a student and resetting a password look the
// login up by row number. Sorting or filtering the widget alone would pick the wrong student.
// Repainting is held back until all the cells are in.
void ClassWindow::fillStudents()
{
    tbStudents->setUpdatesEnabled(false);
    tbStudents->clearContents();
    tbStudents->setRowCount(int(FTable.students.size()));
    for (int row = 0; row < int(FTable.students.size()); ++row) {
        const QStringList texts = studentRow(FTable.students[row]);
        for (int column = 0; column < int(texts.size()); ++column) {
            auto *item = new QTableWidgetItem(texts[column]);
            // The first column keeps the default left alignment; the others are set to the right.
            if (column > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it when the cell is cleared or
            // replaced.
            tbStudents->setItem(row, column, item);
        }
    }
    tbStudents->setUpdatesEnabled(true);
}

void ClassWindow::bbAddStudentsClick()
{
    bool ok = false;
    QString className = cbClasses->currentText();
    // The chosen class is offered as the answer, so OK alone adds to it and another name creates a
    // class. A name of spaces only is trimmed to nothing and ends the action like a cancel.
    className = QInputDialog::getText(this, QStringLiteral("Добавить учеников"),
                                      QStringLiteral("Класс (новый будет создан):"), QLineEdit::Normal, className, &ok)
                    .trimmed();
    if (!ok || className.isEmpty())
        return;
    const QString text = QInputDialog::getMultiLineText(this, QStringLiteral("Добавить учеников"),
                                                        QStringLiteral("Логины учеников, по одному в строке:"),
                                                        QString(), &ok);
    if (!ok)
        return;
    // Any run of spaces, line breaks, commas or semicolons counts as one separator, and empty
    // parts are dropped: "a1, a2;" followed by "a3" on the next line gives a1, a2 and a3. A login
    // typed twice stays in the list twice.
    const QStringList logins = text.split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts);
    if (logins.isEmpty())
        return;
    // Every login is checked before anything is sent, so one bad login stops the whole list and no
    // part of it reaches the server.
    for (const QString &login : logins) {
        if (const outcome::Result<> checked = checkLogin(login); !checked) {
            showError(checked.error());
            return;
        }
    }
    setBusy(true, QStringLiteral("Ученики добавляются…"));
    FServer->addStudents(className, logins);
}

void ClassWindow::bbNewPasswordClick()
{
    const int row = tbStudents->currentRow();
    if (row < 0 || row >= int(FTable.students.size()))
        return;
    // The login is copied before the question is asked: the box runs its own event loop, and a
    // table arriving meanwhile would replace FTable.
    const QString login = FTable.students[row].login;
    // Closing the box or pressing Escape does not count as Yes, so the old password stays.
    if (QMessageBox::question(this, QStringLiteral("Новый пароль"),
                              QStringLiteral("Дать ученику %1 новый пароль? Прежний перестанет подходить.").arg(login))
        != QMessageBox::Yes)
        return;
    setBusy(true, QStringLiteral("Ученику %1 даётся новый пароль…").arg(login));
    // The class is taken from the table the row belongs to, not from the combo box.
    FServer->resetPasswords(FTable.className, {login});
}

void ClassWindow::bbAssignmentClick()
{
    const QString className = cbClasses->currentText();
    if (className.isEmpty())
        return;
    // The dialog lives on the stack until this method returns, so its assignment can still be read
    // after exec() has closed it.
    AssignmentDialog dialog(className, FExerciseFolder, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    setBusy(true, QStringLiteral("Задание сохраняется…"));
    FServer->storeAssignment(className, dialog.assignment());
}

void ClassWindow::bbExportClick()
{
    if (FTable.students.isEmpty())
        return;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Экспорт таблицы класса"),
        QDir::home().filePath(QStringLiteral("класс %1.csv").arg(FTable.className)),
        QStringLiteral("Таблицы CSV (*.csv)"));
    if (path.isEmpty())
        return;
    // The CSV is made from FTable, not from the cells' texts. A failed write is reported with the
    // path in the system's own form, with backslashes on Windows.
    if (!atomicwrite::writeAtomically(path, classTableToCsv(FTable.students)))
        showError(QStringLiteral("Не удалось сохранить файл %1.").arg(QDir::toNativeSeparators(path)));
}

// Reached from the table's cellActivated and from Enter in eventFilter(), which may pass -1 when
// no row is current.
void ClassWindow::tbStudentsActivated(int row)
{
    if (row < 0 || row >= int(FTable.students.size()))
        return;
    const QString login = FTable.students[row].login;
    auto *dialog = new StudentDialog(login, this);
    // The dialog is shown without blocking, so several can be open at once and none has a caller
    // waiting to delete it; it deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<StudentDialog> shown(dialog);
    // Each open dialog hears every history answer and takes only those for its own login. With the
    // dialog as the context, Qt drops the connection when it is deleted, so opening students again
    // and again does not pile up handlers.
    connect(FServer, &ClassServer::historyRead, dialog,
            [shown, login](const QString &readLogin, const outcome::Result<ServerHistory> &history) {
                if (shown && readLogin == login)
                    shown->showHistory(history);
            });
    dialog->show();
    // The request goes out after the connection is made, so the answer cannot come before there is
    // a handler for it. setBusy() is not used here: reading a history leaves the window's buttons
    // as they are.
    FServer->readHistory(login);
}

} // namespace classwindow
