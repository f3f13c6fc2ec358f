#include "Forms.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "IconImages.h"
#include "ScreenCentre.h"
#include "StdCtrls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <cmath>
#include <dlfcn.h>
#include <unistd.h>

namespace {

const QEvent::Type NextControlEventType = QEvent::Type(QEvent::registerEventType());

class NextControlEvent : public QEvent {
public:
    explicit NextControlEvent(bool previous) : QEvent(NextControlEventType), previous(previous) {}
    const bool previous;
};

// The key event being handed to the control's own handling: our filters let it through.
const QEvent* passThroughEvent = nullptr;

class PassThrough {
public:
    explicit PassThrough(const QEvent* event) : saved_(passThroughEvent) { passThroughEvent = event; }
    ~PassThrough() { passThroughEvent = saved_; }
    PassThrough(const PassThrough&) = delete;
    PassThrough& operator=(const PassThrough&) = delete;

private:
    const QEvent* saved_;
};

// Sends every key press and mouse press on a control widget through its form.
class FormEventFilter : public QObject {
public:
    static FormEventFilter* instance()
    {
        static FormEventFilter* filter = new FormEventFilter;
        return filter;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Keys are ours: no Qt shortcut (a button's mnemonic) takes them first.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            break;
        default:
            return false;
        }
        if (event == passThroughEvent)
            return false;
        TControl* control = ControlOfWidget(watched);
        TForm* form = control ? control->ParentForm() : nullptr;
        if (!form)
            return false;
        bool consumed = false;
        try {
            if (event->type() == QEvent::KeyPress) {
                if (auto* windowed = dynamic_cast<TWinControl*>(control))
                    consumed = form->HandleKeyPress(windowed, watched, static_cast<QKeyEvent*>(event));
            } else {
                consumed = form->HandleMousePress(control, static_cast<QMouseEvent*>(event));
            }
        } catch (...) {
            Application->HandleException(control);
            consumed = true;
        }
        if (consumed)
            event->accept();
        return consumed;
    }
};

int scaled(int value, int numerator, int denominator)
{
    return int(std::lround(double(value) * numerator / denominator));
}

QString programPath()
{
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return QStringLiteral("kolvane");
    return QString::fromLocal8Bit(buffer, int(length));
}

TApplication* applicationInstance = nullptr;

}  // namespace

void InstallFormEventFilter(QWidget* widget)
{
    widget->installEventFilter(FormEventFilter::instance());
}

Word VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return Word(0x41 + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return Word((modifiers & Qt::KeypadModifier) ? 0x60 + (key - Qt::Key_0) : 0x30 + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return Word(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Clear: return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Menu: return 0x5D;
    case Qt::Key_Asterisk: return 0x6A;
    case Qt::Key_Plus: return (modifiers & Qt::KeypadModifier) ? 0x6B : 0xBB;
    case Qt::Key_Minus: return (modifiers & Qt::KeypadModifier) ? 0x6D : 0xBD;
    case Qt::Key_Period: return (modifiers & Qt::KeypadModifier) ? 0x6E : 0xBE;
    case Qt::Key_Slash: return (modifiers & Qt::KeypadModifier) ? 0x6F : 0xBF;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Semicolon: return 0xBA;
    default: return 0;
    }
}

// ---- the window widget

class TForm::Window : public QWidget {
public:
    explicit Window(TForm& form) : form_(form) {}

protected:
    bool event(QEvent* event) override
    {
        try {
            if (event->type() == NextControlEventType) {
                form_.HandleNextControlRequest(static_cast<NextControlEvent*>(event)->previous);
                return true;
            }
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (event->type() == QEvent::KeyPress && event != passThroughEvent) {
                // Keys aimed at the window while a control has the focus are the control's.
                if (TWinControl* active = form_.ActiveControl(); active && active->Widget())
                    return QCoreApplication::sendEvent(active->Widget(), event);
                if (form_.HandleKeyPress(nullptr, this, static_cast<QKeyEvent*>(event))) {
                    event->accept();
                    return true;
                }
            }
            if (event->type() == QEvent::WindowActivate)
                form_.HandleActivation();
        } catch (...) {
            Application->HandleException(&form_);
            return true;
        }
        return QWidget::event(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        // The window stays until the application is torn down; closing asks it to end.
        event->ignore();
        try {
            form_.Close();
        } catch (...) {
            Application->HandleException(&form_);
        }
    }

private:
    TForm& form_;
};

// ---- TForm

TForm::TForm(TComponent* owner) : TWinControl(owner), window_(new Window(*this))
{
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->setFocusPolicy(Qt::NoFocus);
    window_->setProperty("vclControl", QVariant::fromValue<void*>(static_cast<TControl*>(this)));
    SetWidget(window_);
    window_->removeEventFilter(FormEventFilter::instance());
    SetColor(clBtnFace);
}

TForm::~TForm()
{
    if (applicationInstance)
        applicationInstance->forgetForm(this);
    active_ = nullptr;
    // The controls go first, then the non-visual components, the last declared first.
    DestroyComponentsIf([](TComponent* c) { return dynamic_cast<TControl*>(c) != nullptr; });
    DestroyComponents();
}

void TForm::SetCaption(const QString& caption)
{
    caption_ = caption;
    window_->setWindowTitle(caption);
}

void TForm::SetClientSize(int width, int height)
{
    clientWidth_ = width;
    clientHeight_ = height;
    SetBounds(Left(), Top(), width, height);
    if (borderStyle_ == TFormBorderStyle::bsSingle || borderStyle_ == TFormBorderStyle::bsDialog)
        window_->setFixedSize(width, height);
    else
        window_->resize(width, height);
    AlignControls(width, height);
}

void TForm::ApplyBounds()
{
    // The window's place is decided when it is shown; only its client size counts here.
}

void TForm::ApplyColor()
{
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, ColorToQColor(Color()));
    window_->setPalette(palette);
    window_->setAutoFillBackground(true);
}

void TForm::applyWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window;
    if (borderStyle_ == TFormBorderStyle::bsSingle || borderStyle_ == TFormBorderStyle::bsDialog ||
        borderStyle_ == TFormBorderStyle::bsNone) {
        flags |= Qt::CustomizeWindowHint;
        if (borderStyle_ == TFormBorderStyle::bsNone) {
            flags |= Qt::FramelessWindowHint;
        } else {
            flags |= Qt::WindowTitleHint;
            if (borderIcons_ & biSystemMenu)
                flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (borderIcons_ & biMinimize)
                flags |= Qt::WindowMinimizeButtonHint;
            if (borderIcons_ & biMaximize)
                flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    window_->setWindowFlags(flags);
}

void TForm::ReadProperty(const QString& name, const DfmValue& value, TReader& reader)
{
    if (SameText(name, "Caption")) {
        SetCaption(value.toString());
    } else if (SameText(name, "ClientWidth")) {
        SetClientSize(int(value.toInteger()), clientHeight_);
    } else if (SameText(name, "ClientHeight")) {
        SetClientSize(clientWidth_, int(value.toInteger()));
    } else if (SameText(name, "Width")) {
        if (clientWidth_ == 0)
            SetClientSize(int(value.toInteger()), clientHeight_);
    } else if (SameText(name, "Height")) {
        if (clientHeight_ == 0)
            SetClientSize(clientWidth_, int(value.toInteger()));
    } else if (SameText(name, "Left") || SameText(name, "Top")) {
        TControl::ReadProperty(name, value, reader);
    } else if (SameText(name, "BorderStyle")) {
        borderStyle_ = value.toEnum<TFormBorderStyle>(
            {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
        SetClientSize(clientWidth_, clientHeight_);
    } else if (SameText(name, "BorderIcons")) {
        borderIcons_ = value.setFlags({{"biSystemMenu", biSystemMenu},
                                       {"biMinimize", biMinimize},
                                       {"biMaximize", biMaximize},
                                       {"biHelp", biHelp}});
    } else if (SameText(name, "Position")) {
        position_ = value.toEnum<TPosition>({"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
                                             "poScreenCenter", "poDesktopCenter"});
    } else if (SameText(name, "KeyPreview")) {
        keyPreview_ = value.toBool();
    } else if (SameText(name, "OnShow")) {
        OnShow = reader.NotifyEvent(value.toString());
    } else if (SameText(name, "OnKeyDown")) {
        OnKeyDown = reader.KeyEvent(value.toString());
    } else if (SameText(name, "Icon.Data")) {
        // Every image is offered, so the window manager can pick the size it shows.
        QIcon icon;
        for (const QImage& image : ReadIconImages(value.binary()))
            icon.addPixmap(QPixmap::fromImage(image));
        window_->setWindowIcon(icon);
    } else if (SameText(name, "PixelsPerInch")) {
        pixelsPerInch_ = int(value.toInteger());
    } else if (SameText(name, "TextHeight")) {
        textHeight_ = int(value.toInteger());
    } else if (SameText(name, "Scaled")) {
        scaled_ = value.toBool();
    } else {
        TWinControl::ReadProperty(name, value, reader);
    }
}

void TForm::Loaded()
{
    TWinControl::Loaded();
    if (scaled_)
        scaleToScreen();
    applyWindowFlags();
    SetClientSize(clientWidth_, clientHeight_);
}

void TForm::scaleToScreen()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const int dpi = int(std::lround(screen->logicalDotsPerInch()));
        if (dpi > 0 && dpi != pixelsPerInch_)
            Font()->SetHeight(scaled(Font()->Height(), dpi, pixelsPerInch_));
    }
    const int measured = TextHeightOf(Font()->ToQFont());
    if (measured == textHeight_ || textHeight_ <= 0)
        return;
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->ScaleBy(measured, textHeight_);
    clientWidth_ = scaled(clientWidth_, measured, textHeight_);
    clientHeight_ = scaled(clientHeight_, measured, textHeight_);
    textHeight_ = measured;
}

void TForm::PublishMethods(TMethodTable&) {}

// ---- focus

void TForm::FocusControl(TWinControl* target, TFocusReason reason)
{
    if (!target)
        return;
    if (target->ParentForm() != this || !target->CanFocus())
        throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    if (movingFocus_) {
        // An exit handler chose where the focus goes.
        redirect_ = target;
        return;
    }
    const bool byKey = reason == TFocusReason::Key;
    TWinControl* leaving = active_;
    if (target != leaving && leaving) {
        leaving->FocusLeaving();
        if (leaving->OnExit) {
            movingFocus_ = true;
            redirect_ = nullptr;
            try {
                leaving->OnExit(leaving);
                movingFocus_ = false;
            } catch (...) {
                movingFocus_ = false;
                Application->HandleException(leaving);
            }
            if (redirect_) {
                target = redirect_;
                reason = TFocusReason::Program;
                redirect_ = nullptr;
            }
            if (!target->CanFocus())
                target = leaving;
        }
    }
    if (byKey)
        showFocusMarks();
    if (target != leaving) {
        active_ = target;
        if (QWidget* widget = target->Widget())
            widget->setFocus(reason == TFocusReason::Mouse ? Qt::MouseFocusReason : Qt::OtherFocusReason);
        target->FocusEntered(reason);
        if (target->OnEnter) {
            try {
                target->OnEnter(target);
            } catch (...) {
                Application->HandleException(target);
            }
        }
    } else if (QWidget* widget = target->Widget()) {
        widget->setFocus(Qt::OtherFocusReason);
    }
    // Requests that arrived while an exit handler ran (from a message box's loop) wait their turn.
    while (!deferredRequests_.empty()) {
        const bool previous = deferredRequests_.front();
        deferredRequests_.pop_front();
        PostNextControlRequest(previous);
    }
}

void TForm::showFocusMarks()
{
    // The style draws a button's or a list's focus mark only in a window whose focus has moved
    // by keyboard. As in any Qt window the marks then stay on, for mouse clicks too.
    if (window_->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    window_->setAttribute(Qt::WA_KeyboardFocusChange);
    window_->update();
}

bool TForm::SelectNext(TWinControl* from, bool forward, bool tabStopsOnly, TFocusReason reason)
{
    std::vector<TWinControl*> order;
    GetTabOrderList(order);
    const int count = int(order.size());
    if (count == 0)
        return false;
    int index = -1;
    for (int i = 0; i < count; ++i)
        if (order[size_t(i)] == from)
            index = i;
    if (index < 0)
        index = forward ? count - 1 : 0;
    for (int step = 0; step < count; ++step) {
        index = forward ? (index + 1) % count : (index + count - 1) % count;
        TWinControl* candidate = order[size_t(index)];
        if (candidate->CanFocus() && (!tabStopsOnly || candidate->TabStop())) {
            FocusControl(candidate, reason);
            return true;
        }
    }
    return false;
}

void TForm::PostNextControlRequest(bool previous)
{
    QCoreApplication::postEvent(window_, new NextControlEvent(previous));
}

void TForm::HandleNextControlRequest(bool previous)
{
    if (movingFocus_) {
        deferredRequests_.push_back(previous);
        return;
    }
    SelectNext(active_, !previous, true);
}

void TForm::HandleActivation()
{
    if (!shown_)
        return;
    if (!active_)
        SelectNext(nullptr, true, true, TFocusReason::Program);
    else if (QWidget* widget = active_->Widget())
        widget->setFocus(Qt::ActiveWindowFocusReason);
}

// ---- keys and mouse

TWinControl* TForm::CancelButton() const
{
    std::vector<TWinControl*> order;
    GetTabOrderList(order);
    for (TWinControl* control : order)
        if (control->IsCancelButton() && control->CanFocus())
            return control;
    return nullptr;
}

TWinControl* TForm::accessKeyControl(QChar key) const
{
    std::vector<TWinControl*> order;
    GetTabOrderList(order);
    for (TWinControl* control : order)
        if (control->CanFocus() && !control->AccessKey().isNull() && control->AccessKey() == key.toUpper())
            return control;
    return nullptr;
}

bool TForm::anyListDroppedDown() const
{
    std::vector<TWinControl*> order;
    GetTabOrderList(order);
    for (TWinControl* control : order)
        if (control->IsDroppedDown())
            return true;
    return false;
}

void TForm::clickByKey(TWinControl* control)
{
    // The button is clicked where it stands; the focus stays where it is.
    control->Click();
}

bool TForm::HandleKeyPress(TWinControl* control, QObject* target, QKeyEvent* event)
{
    if (event == passThroughEvent)
        return false;
    if (control && control != active_ && !movingFocus_ && control->ParentForm() == this && control != this)
        active_ = control;  // Qt delivered the keyboard there; follow it
    if (control == this)
        control = nullptr;
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool shift = (modifiers & Qt::ShiftModifier) || key == Qt::Key_Backtab;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const bool plain = !shift && !ctrl && !alt;

    // Dialog keys, unless the control takes the key itself.
    if (!control || !control->WantsKey(key)) {
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            if (!ctrl && !alt) {
                if (control)
                    control->FocusLeaving();
                SelectNext(active_, !shift, true);
                return true;
            }
        } else if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
            if (!alt && active_) {
                SelectNext(active_, key == Qt::Key_Right || key == Qt::Key_Down, false);
                return true;
            }
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (plain) {
                if (active_ && active_->ClicksOnEnter()) {
                    clickByKey(active_);
                    return true;
                }
            }
        } else if (key == Qt::Key_Escape) {
            if (plain && !anyListDroppedDown()) {
                if (TWinControl* cancel = CancelButton()) {
                    clickByKey(cancel);
                    return true;
                }
            }
        }
    }

    // Key preview, then the control's own key event, with Windows key codes.
    TShiftState state = 0;
    if (shift)
        state |= ssShift;
    if (alt)
        state |= ssAlt;
    if (ctrl)
        state |= ssCtrl;
    Word vk = VirtualKeyOf(key, modifiers);
    if (vk && keyPreview_ && OnKeyDown) {
        OnKeyDown(this, vk, state);
        if (vk == 0)
            return true;
    }
    if (vk && control && control->OnKeyDown) {
        control->OnKeyDown(control, vk, state);
        if (vk == 0)
            return true;
    }

    // The character as an access key: with Alt from anywhere, plain where characters aren't typed.
    QChar character;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        character = QChar(char16_t('A' + (key - Qt::Key_A)));
    else if (key >= Qt::Key_0 && key <= Qt::Key_9)
        character = QChar(char16_t('0' + (key - Qt::Key_0)));
    else if (!event->text().isEmpty() && event->text().at(0).isPrint())
        character = event->text().at(0);
    if (!character.isNull() && !ctrl && character != QLatin1Char(' ')) {
        if (alt || !(control && control->TakesCharacters())) {
            if (TWinControl* button = accessKeyControl(character)) {
                clickByKey(button);
                return true;
            }
        }
    }

    // The control's own handling.
    PassThrough pass(event);
    QCoreApplication::sendEvent(target, event);
    return true;
}

bool TForm::HandleMousePress(TControl* control, QMouseEvent* event)
{
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (windowed && windowed != this && windowed != active_ && windowed->TakesFocusOnClick() && windowed->CanFocus()) {
        // The focus moves first (the exit handler of the control left), then the press goes on,
        // unless the move showed a message or ended elsewhere.
        const int boxesBefore = MessageBoxesShown();
        FocusControl(windowed, TFocusReason::Mouse);
        if (MessageBoxesShown() != boxesBefore || active_ != windowed)
            return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && event->button() == Qt::LeftButton)
        control->DblClick();
    return false;
}

// ---- showing and closing

void TForm::Show()
{
    if (!shownOnce_) {
        shownOnce_ = true;
        try {
            if (OnShow)
                OnShow(this);
        } catch (...) {
            Application->HandleException(this);
        }
        if (position_ == TPosition::poScreenCenter || position_ == TPosition::poDesktopCenter)
            CentreOnScreen(window_);
        else
            window_->move(Left(), Top());
    }
    shown_ = true;
    window_->show();
    window_->activateWindow();
    if (!active_)
        SelectNext(nullptr, true, true, TFocusReason::Program);
    else if (QWidget* widget = active_->Widget())
        widget->setFocus(Qt::OtherFocusReason);
}

void TForm::Close()
{
    if (applicationInstance && applicationInstance->MainForm() == this) {
        applicationInstance->Terminate();
        return;
    }
    shown_ = false;
    window_->hide();
}

// ---- TApplication

const TApplicationPointer Application;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication* TApplication::Create()
{
    if (!applicationInstance)
        applicationInstance = new TApplication;
    return applicationInstance;
}

void TApplication::Destroy()
{
    delete applicationInstance;
}

TApplication::~TApplication()
{
    DestroyComponents();
    mainForm_ = nullptr;
    if (applicationInstance == this)
        applicationInstance = nullptr;
    delete ownQApp_;
}

void TApplication::forgetForm(TForm* form)
{
    if (mainForm_ == form)
        mainForm_ = nullptr;
}

void TApplication::Initialize()
{
    if (QCoreApplication::instance())
        return;
    static QByteArray path = programPath().toLocal8Bit();
    static int argc = 1;
    static char* argv[] = {path.data(), nullptr};
    ownQApp_ = new QApplication(argc, argv);
}

void TApplication::Run()
{
    Initialize();
    if (!mainForm_)
        return;
    mainForm_->Show();
    if (!terminated_)
        QApplication::exec();
}

void TApplication::Terminate()
{
    if (terminated_)
        return;
    terminated_ = true;
    // exit(), not quit(): Qt's quit first asks every window to close, and ours only ask back.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TApplication::HandleException(TObject*)
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    try {
        std::rethrow_exception(current);
    } catch (const EAbort&) {
        // The silent abort.
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception(QStringLiteral("Unknown exception")));
    }
}

void TApplication::ShowException(const std::exception& e)
{
    QString message = ExceptionMessage(e);
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        message += QLatin1Char('.');
    ShowMessageBox({title_, message, TMsgIcon::Error});
}

// ---- the program's last resort

QString ProgramFileName()
{
    return QFileInfo(programPath()).fileName();
}

QString ApplicationErrorText(const std::exception& e, const void* fallbackAddress)
{
    const void* address = fallbackAddress;
    if (auto* own = dynamic_cast<const Exception*>(&e))
        address = own->RaiseAddress();
    quintptr relative = quintptr(address);
    Dl_info info;
    if (address && dladdr(address, &info) && info.dli_fbase)
        relative -= quintptr(info.dli_fbase);
    const QString message = ExceptionMessage(e);
    const QString dot = (!message.isEmpty() && !message.endsWith(QLatin1Char('.'))) ? QStringLiteral(".") : QString();
    const QString hex = QStringLiteral("%1").arg(qulonglong(relative & 0xFFFFFFFFu), 8, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("Exception %1 in module %2 at %3.\r\n%4%5\r\n")
        .arg(ExceptionClassName(e), ProgramFileName(), hex, message, dot);
}

namespace {
void reportStartupFailure(const std::exception& e, const void* fallbackAddress)
{
    Application->Initialize();
    ShowMessageBox({QStringLiteral("Application Error"), ApplicationErrorText(e, fallbackAddress), TMsgIcon::Stop});
}
}  // namespace

int RunProgram(std::function<void()> body)
{
    const void* here = __builtin_return_address(0);
    int exitCode = 0;
    try {
        body();
    } catch (const std::exception& e) {
        reportStartupFailure(e, here);
        exitCode = 1;
    } catch (...) {
        reportStartupFailure(Exception(QStringLiteral("Unknown exception")), here);
        exitCode = 1;
    }
    TApplication::Destroy();
    return exitCode;
}

// ---- registration of the toolkit's classes

void RegisterToolkitClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterComponentClass(QStringLiteral("TLabel"), [](TComponent* o) { return new TLabel(o); });
    RegisterComponentClass(QStringLiteral("TEdit"), [](TComponent* o) { return new TEdit(o); });
    RegisterComponentClass(QStringLiteral("TComboBox"), [](TComponent* o) { return new TComboBox(o); });
    RegisterComponentClass(QStringLiteral("TListBox"), [](TComponent* o) { return new TListBox(o); });
    RegisterComponentClass(QStringLiteral("TBitBtn"), [](TComponent* o) { return new TBitBtn(o); });
    RegisterComponentClass(QStringLiteral("TStatusBar"), [](TComponent* o) { return new TStatusBar(o); });
    RegisterComponentClass(QStringLiteral("TBevel"), [](TComponent* o) { return new TBevel(o); });
    RegisterComponentClass(QStringLiteral("TOpenDialog"), [](TComponent* o) { return new TOpenDialog(o); });
}
