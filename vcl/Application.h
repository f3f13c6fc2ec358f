#pragma once
// The application object: it owns the forms, runs the event loop, and shows the error of a
// handler that failed.
#include "Classes.h"

#include <QString>
#include <exception>

class QApplication;
class TForm;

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
    // The application object when there is one; a form never makes it.
    static TApplication* existing();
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

// The program file's full path.
QString ProgramPath();
