// The start-up floor: the least a Qt program does to show a window with a combo box of the
// catalogue's codes, sorted; it closes itself once shown, like the start-up probe. The
// benchmark names the catalogue and the statement the window reads it with:
//   kolvane_bench_minimal <catalogue path> <statement>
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
    Window(const std::string& catalogue, const std::string& select)
    {
        auto* layout = new QVBoxLayout(this);
        combo_ = new QComboBox(this);
        layout->addWidget(combo_);
        combo_->addItems(Floor::fetchSortedCodes(catalogue, select));
    }

protected:
    void showEvent(QShowEvent*) override
    {
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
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
        const QStringList arguments = app.arguments();
        if (arguments.size() != 3) {
            std::fprintf(stderr, "usage: kolvane_bench_minimal <catalogue path> <statement>\n");
            return 2;
        }
        try {
            Window window(arguments[1].toStdString(), arguments[2].toStdString());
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
