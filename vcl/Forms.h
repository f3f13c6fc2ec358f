#pragma once
// The window with its focus and keyboard rules, and the application object.
#include "Controls.h"
#include "FormReader.h"

#include <deque>
#include <exception>
#include <functional>

class QApplication;
class QKeyEvent;
class QMouseEvent;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };

// Windows virtual-key code of a Qt key (Enter 0x0D, Up 0x26, Down 0x28, ...); 0 when none.
Word VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientSize(int width, int height);
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on) { keyPreview_ = on; }

    TNotifyEvent OnShow;
    TKeyEvent OnKeyDown;

    TWinControl* ActiveControl() const { return active_; }
    // Moves the focus: the exit handler of the control left runs first; when it chooses a
    // control itself (its own box, say), the move ends there. A move by key turns on the focus
    // marks that the style draws on buttons and lists.
    void FocusControl(TWinControl* target, TFocusReason reason);
    // The next (or previous) control of the tab order from `from`, wrapping; only tab stops
    // when tabStopsOnly. Focuses it; false when none qualifies.
    bool SelectNext(TWinControl* from, bool forward, bool tabStopsOnly,
                    TFocusReason reason = TFocusReason::Key);
    // Asks, through the window's event queue, for the focus to move to the next or previous
    // tab stop once the current event is handled completely.
    void PostNextControlRequest(bool previous);

    // Shows the window: OnShow (its errors go to the application), centring, then visible.
    void Show();
    void Close();
    bool Visible() const { return shown_; }
    // The first control of the tab order that Escape clicks and that can be focused, or nullptr.
    TWinControl* CancelButton() const;

    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override;
    void Loaded() override;

    // The window's keys and mouse presses, from the filter on every control widget.
    bool HandleKeyPress(TWinControl* control, QObject* target, QKeyEvent* event);
    bool HandleMousePress(TControl* control, QMouseEvent* event);
    void HandleNextControlRequest(bool previous);
    void HandleActivation();

protected:
    void PublishMethods(TMethodTable& methods) override;
    void ApplyColor() override;
    void ApplyBounds() override;

private:
    class Window;
    void applyWindowFlags();
    void scaleToScreen();
    void showFocusMarks();
    void clickByKey(TWinControl* control);
    TWinControl* accessKeyControl(QChar key) const;
    bool anyListDroppedDown() const;

    Window* window_;
    TWinControl* active_ = nullptr;
    QString caption_;
    int clientWidth_ = 0, clientHeight_ = 0;
    bool keyPreview_ = false;
    bool scaled_ = true;
    int pixelsPerInch_ = 96;
    int textHeight_ = 13;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TPosition position_ = TPosition::poDesigned;
    bool shown_ = false;
    bool shownOnce_ = false;
    // While an exit handler runs, a focus request it makes ends the move there.
    bool movingFocus_ = false;
    TWinControl* redirect_ = nullptr;
    std::deque<bool> deferredRequests_;
};

class TApplication : public TComponent {
public:
    // The one application object; created here or on first use of Application.
    static TApplication* Create();
    // Destroys the application object with its forms (and the QApplication it made).
    static void Destroy();
    ~TApplication() override;

    // Creates the QApplication if there is none; argv[0] is the program's path.
    void Initialize();
    void SetTitle(const QString& title) { title_ = title; }
    QString Title() const { return title_; }

    template <class T>
    void CreateForm(T*& ref)
    {
        Initialize();
        T* form = new T(this);
        ref = form;
        if (!mainForm_)
            mainForm_ = form;
    }

    // Shows the main form and runs the event loop until Terminate.
    void Run();
    // Posts the quit request; the running handler finishes first.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Inside a catch block: EAbort shows nothing; anything else the error box.
    void HandleException(TObject* sender);
    // The error box: caption Title, error icon, the message with a "." when it ends above ".".
    void ShowException(const std::exception& e);
    TForm* MainForm() const { return mainForm_; }

private:
    TApplication();
    friend class TForm;
    void forgetForm(TForm* form);

    QApplication* ownQApp_ = nullptr;
    TForm* mainForm_ = nullptr;
    QString title_;
    bool terminated_ = false;
};

// The application object, made on first use: Application->Initialize().
class TApplicationPointer {
public:
    TApplication* operator->() const { return TApplication::Create(); }
    operator TApplication*() const { return TApplication::Create(); }
};
extern const TApplicationPointer Application;

// Runs the program's body. An exception that escapes it is shown in the "Application Error"
// box and gives exit code 1; a normal end gives 0. The application is destroyed either way.
int RunProgram(std::function<void()> body);
// The text of that box for an exception (class, module, address, message).
QString ApplicationErrorText(const std::exception& e, const void* fallbackAddress);
// The program file's name without its folder.
QString ProgramFileName();
