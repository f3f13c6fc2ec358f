#pragma once

#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

// A status bar made of text panels with a sunken border, like the classic
// Windows status bar without a size grip. Each panel has a declared width; the
// last panel always reaches the right edge whatever its declared width.
//
// It does not take the focus by itself (Qt::NoFocus); an owner that wants it
// to can change the focus policy.
class StatusBarWidget : public QWidget {
    Q_OBJECT
public:
    struct Panel {
        QString text;
        Qt::Alignment alignment = Qt::AlignLeft;
        int width = 50;
    };

    explicit StatusBarWidget(QWidget* parent = nullptr);

    void AddPanel(const Panel& panel);
    void ClearPanels();
    int PanelCount() const { return panels_.size(); }
    Panel Panels(int index) const { return panels_.at(index); }

    void SetPanelText(int index, const QString& text);
    void SetPanelAlignment(int index, Qt::Alignment alignment);
    void SetPanelWidth(int index, int width);

    // Where the panel's sunken border is drawn, in the widget's coordinates.
    QRect PanelRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVector<Panel> panels_;
};
