// The database file picker of the path box: what the dialog is given, what a confirmed or
// cancelled choice leaves in the box, and why no operator ever reaches it.
#include "TestDatabase.h"
#include "WindowFixture.h"

#include "IBDatabase.h"

#include <QFile>
#include <QMouseEvent>
#include <QWindow>

#include <optional>
#include <stdexcept>

namespace {

// Counts the double clicks that reach a widget itself.
class DoubleClickCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            ++count;
        return false;
    }
};

}  // namespace

class Picker : public QObject {
    Q_OBJECT

    std::unique_ptr<MessageRecorder> boxes_;
    std::unique_ptr<TFmain> window_;
    // What each opening of the dialog was given, and the operator's answers, in turn.
    QList<TOpenDialogRequest> requests_;
    QList<std::optional<QString>> answers_;
    bool dialogFails_ = false;

    void verifyFixedSettings(const TOpenDialogRequest& request)
    {
        QCOMPARE(request.filter, QStringLiteral("Base de Datos|*.gdb"));
        QCOMPARE(request.defaultExt, QStringLiteral("*.gdb"));
        QCOMPARE(request.filterIndex, 1);
        QVERIFY(request.hideReadOnly);
        QVERIFY(request.enableSizing);
        QCOMPARE(request.title, QString());
        QCOMPARE(request.initialDir, QString());
    }

    // Nothing but the box's text may change when the picker runs.
    void verifyRestUntouched()
    {
        QVERIFY(!window_->beta->Connected());
        QCOMPARE(window_->ednumeroactual->Text(), QString());
        QCOMPARE(window_->cbodatos->ItemIndex(), -1);
        QCOMPARE(window_->edtipofiscal->ItemIndex(), -1);
        QCOMPARE(window_->ActiveControl(), window_->eddatos);
        QVERIFY(boxes_->boxes.isEmpty());
    }

private slots:
    void initTestCase()
    {
        KOLVANE_REQUIRE_FIREBIRD();
        WindowFixture::initEnvironment();
        const QString catalogue = FirebirdTestEnv::instance().catalogueFile();
        QFile::remove(catalogue);
        TestDatabase::createCatalogue(catalogue, {TestDatabase::catalogueRow("001", QStringLiteral("/nowhere.fdb"))});
    }

    void init()
    {
        requests_.clear();
        answers_.clear();
        dialogFails_ = false;
        SetOpenDialogHandler([this](const TOpenDialogRequest& request) -> std::optional<QString> {
            requests_ << request;
            if (dialogFails_)
                throw std::runtime_error("no dialog");
            return answers_.isEmpty() ? std::nullopt : answers_.takeFirst();
        });
        boxes_ = std::make_unique<MessageRecorder>();
        window_ = WindowFixture::create();
        WindowFixture::show(*window_);
        QVERIFY(QTest::qWaitForWindowActive(window_->Widget()));
        QCOMPARE(window_->ActiveControl(), window_->eddatos);
        QVERIFY(boxes_->boxes.isEmpty());
    }

    void cleanup()
    {
        window_.reset();
        boxes_.reset();
        SetOpenDialogHandler({});
    }

    void confirmedPathFillsTheBoxAndCancelKeepsIt()
    {
        const QString first = QStringLiteral("/srv/datos/empresa uno.gdb");
        const QString second = QStringLiteral("/srv/otros/B.GDB");
        answers_ << first << std::nullopt << second << std::nullopt;

        window_->btabrirClick(nullptr);
        QCOMPARE(window_->eddatos->Text(), first);
        window_->btabrirClick(nullptr);
        QCOMPARE(window_->eddatos->Text(), first);
        QCOMPARE(window_->OpenDialog1->FileName(), first);
        window_->btabrirClick(nullptr);
        QCOMPARE(window_->eddatos->Text(), second);
        window_->btabrirClick(nullptr);
        QCOMPARE(window_->eddatos->Text(), second);

        // The name field: empty the first time, then the path confirmed last.
        QCOMPARE(requests_.size(), 4);
        const QStringList prefilled{requests_[0].fileName, requests_[1].fileName, requests_[2].fileName,
                                    requests_[3].fileName};
        QCOMPARE(prefilled, (QStringList{QString(), first, first, second}));
        for (const TOpenDialogRequest& request : requests_) {
            verifyFixedSettings(request);
            if (QTest::currentTestFailed())
                return;
        }
        verifyRestUntouched();
    }

    void failingDialogCountsAsCancel()
    {
        answers_ << QStringLiteral("/srv/datos/a.gdb");
        window_->btabrirClick(nullptr);
        dialogFails_ = true;
        window_->btabrirClick(nullptr);
        QCOMPARE(requests_.size(), 2);
        QCOMPARE(window_->eddatos->Text(), QStringLiteral("/srv/datos/a.gdb"));
        QCOMPARE(window_->OpenDialog1->FileName(), QStringLiteral("/srv/datos/a.gdb"));
        verifyRestUntouched();
    }

    // The handler is bound to the box's double click, were one ever to reach it.
    void doubleClickOnTheBoxItselfOpensThePicker()
    {
        answers_ << QStringLiteral("/srv/datos/b.gdb");
        QTest::mouseDClick(window_->eddatos->Widget(), Qt::LeftButton);
        WindowFixture::settle();
        QCOMPARE(requests_.size(), 1);
        verifyFixedSettings(requests_[0]);
        QCOMPARE(window_->eddatos->Text(), QStringLiteral("/srv/datos/b.gdb"));
        verifyRestUntouched();
    }

    // The box has no width: a double click at its place, between the buttons inside the lower
    // frame, lands on the window itself and opens nothing.
    void doubleClickAtTheBoxPlaceReachesTheWindow()
    {
        QWidget* box = window_->eddatos->Widget();
        QCOMPARE(box->width(), 0);
        const QPoint place = box->geometry().topLeft() + QPoint(0, box->height() / 2);
        QVERIFY(window_->Bevel1->Widget()->geometry().contains(place));
        QVERIFY(window_->btok->Widget()->geometry().right() < place.x());
        QVERIFY(place.x() < window_->btcancelar->Widget()->geometry().left());

        DoubleClickCounter onWindow, onBox;
        window_->Widget()->installEventFilter(&onWindow);
        box->installEventFilter(&onBox);
        answers_ << QStringLiteral("/never.gdb");
        // Through the platform window, so that Qt finds the widget under the pointer itself.
        QTest::mouseDClick(window_->Widget()->windowHandle(), Qt::LeftButton, Qt::NoModifier, place);
        WindowFixture::settle();
        window_->Widget()->removeEventFilter(&onWindow);
        box->removeEventFilter(&onBox);

        QCOMPARE(onWindow.count, 1);
        QCOMPARE(onBox.count, 0);
        QVERIFY(requests_.isEmpty());
        QCOMPARE(window_->eddatos->Text(), QString());
        verifyRestUntouched();
    }

    // The box takes the focus like any tab stop, but typing leaves it empty and no key opens
    // the dialog.
    void keysInTheBoxOpenNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << "a";
        QTest::newRow("a digit") << int(Qt::Key_7) << int(Qt::NoModifier) << "7";
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << " ";
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier) << "";
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier) << "";
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << int(Qt::ControlModifier) << "";
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "\r";
    }

    void keysInTheBoxOpenNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QCOMPARE(QApplication::focusWidget(), window_->eddatos->Widget());
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &release);
        WindowFixture::settle();
        QVERIFY(requests_.isEmpty());
        QCOMPARE(window_->eddatos->Text(), QString());
        QVERIFY(boxes_->boxes.isEmpty());
    }
};

QTEST_MAIN(Picker)
#include "tst_picker.moc"
