#pragma once
// The form: a top-level window built from its description, with its focus and keyboard rules.
// The application object (Application.h) comes with it, as with the platform's own forms.
#include "Application.h"
#include "Controls.h"
#include "FocusEngine.h"
#include "FormInput.h"
#include "FormReader.h"
#include "VirtualKeys.h"

class FormWindow;
class QKeyEvent;
class QMouseEvent;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };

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

    TWinControl* ActiveControl() const { return focus_.Active(); }
    // Moves the focus: the exit handler of the control left runs first; when it chooses a
    // control itself (its own box, say), the move ends there. A move by key turns on the focus
    // marks that the style draws on buttons and lists.
    void FocusControl(TWinControl* target, TFocusReason reason) { focus_.FocusControl(target, reason); }
    // The next (or previous) control of the tab order from `from`, wrapping; only tab stops
    // when tabStopsOnly. Focuses it; false when none qualifies.
    bool SelectNext(TWinControl* from, bool forward, bool tabStopsOnly, TFocusReason reason = TFocusReason::Key)
    {
        return focus_.SelectNext(from, forward, tabStopsOnly, reason);
    }
    // Asks, through the window's event queue, for the focus to move to the next or previous
    // tab stop once the current event is handled completely.
    void PostNextControlRequest(bool previous);

    // Shows the window: OnShow (its errors go to the application), centring, then visible.
    void Show();
    void Close();
    bool Visible() const { return shown_; }

    void ReadProperty(const QString& name, const DfmValue& value, TReader& reader) override;
    void Loaded() override;

    // The window's keys and mouse presses, from the filter on every control widget.
    bool HandleKeyPress(TWinControl* control, QObject* target, QKeyEvent* event)
    {
        return input_.KeyPress(control, target, event);
    }
    bool HandleMousePress(TControl* control, QMouseEvent* event) { return input_.MousePress(control, event); }
    void HandleNextControlRequest(bool previous) { focus_.HandleNextControlRequest(previous); }
    void HandleActivation();

protected:
    void PublishMethods(TMethodTable& methods) override;
    void ApplyColor() override;
    void ApplyBounds() override;

private:
    void applyWindowFlags();
    void scaleToScreen();

    FormWindow* window_;
    FocusEngine focus_;
    FormInput input_;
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
};
