// The start-up floor: the least a Qt program does to show a window with a combo box of the
// catalogue's codes, sorted; it closes itself once shown, like the start-up probe.
#include "Floor.h"

#include "IBClient.h"

#include <QApplication>
#include <QComboBox>
#include <QMetaObject>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <stdexcept>

namespace {

class Window : public QWidget {
public:
    Window()
    {
        auto* layout = new QVBoxLayout(this);
        combo_ = new QComboBox(this);
        layout->addWidget(combo_);
        combo_->addItems(Floor::fetchSortedCodes("C:\\tarvix\\contabilidad\\empresas.gdb", "SELECT *  FROM EMPRESAS"));
    }

protected:
    void showEvent(QShowEvent*) override
    {
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    }

private:
    QComboBox* combo_;
};

}  // namespace

int main(int argc, char** argv)
{
    int exitCode = 0;
    {
        QApplication app(argc, argv);
        try {
            Window window;
            window.show();
            exitCode = app.exec();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "BOX|%s\n", e.what());
            exitCode = 1;
        }
    }
    FreeIBLibrary();
    return exitCode;
}
