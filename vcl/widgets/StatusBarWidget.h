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
class StatusBarWidget : public QWidget
{
    Q_OBJECT
public:
    struct Panel
    {
        QString text;
        Qt::Alignment alignment = Qt::AlignLeft;
        int width = 50;
    };

    explicit StatusBarWidget(QWidget *parent = nullptr);

    void addPanel(const Panel &panel);
    void clearPanels();
    int panelCount() const { return m_panels.size(); }
    Panel panel(int index) const { return m_panels.at(index); }

    void setPanelText(int index, const QString &text);
    void setPanelAlignment(int index, Qt::Alignment alignment);
    void setPanelWidth(int index, int width);

    // Where the panel's sunken border is drawn, in the widget's coordinates.
    QRect panelRect(int index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVector<Panel> m_panels;
};
