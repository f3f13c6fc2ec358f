#pragma once
// What the window's test suites share: the operator's message boxes recorded instead of shown,
// and a real TFmain built from its description, on the per-process Firebird set-up.
#include "ConnectionSettings.h"
#include "Dialogs.h"
#include "FirebirdTestEnv.h"
#include "Forms.h"
#include "Umain.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

// Records every message box (operator messages, error boxes); each is answered at once.
// `onBox` runs while the box is "open", as the operator would see it.
class MessageRecorder {
public:
    MessageRecorder()
    {
        SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
            boxes.append(request);
            if (onBox)
                onBox(request);
        });
    }
    ~MessageRecorder() { SetMessageBoxHandler({}); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    QStringList texts() const
    {
        QStringList out;
        for (const auto& box : boxes)
            out << box.text;
        return out;
    }
    void clear() { boxes.clear(); }

    QList<TMessageBoxRequest> boxes;
    std::function<void(const TMessageBoxRequest&)> onBox;
};

namespace WindowFixture {

inline const QString Title = QStringLiteral("TARVIX BREKSO - Kolvane");

// Once per process, before the first window: the Firebird root of this process, the
// application's title, and the test server's credentials in place of the keyring.
inline void initEnvironment()
{
    FirebirdTestEnv& env = FirebirdTestEnv::instance();
    Application->SetTitle(Title);
    SetCredentialsOverride(ConnectionCredentials{env.userName().toStdString(), env.password().toStdString()});
}

// A window built from its description, not shown yet.
inline std::unique_ptr<TFmain> create()
{
    return std::make_unique<TFmain>(nullptr);
}

// Shows it as the application does (the show handler first) and lets it settle.
inline void show(TFmain& window)
{
    window.Show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Delivers the posted focus requests and other queued events.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A key as the operator presses it: to the widget that has Qt's focus (where the offscreen
// platform routes keys), then the focus requests it posted.
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, key, modifiers);
    settle();
}

// A mouse click on a control, then what it set going.
inline void click(TControl* control)
{
    QTest::mouseClick(control->Widget(), Qt::LeftButton);
    settle();
}

}  // namespace WindowFixture
