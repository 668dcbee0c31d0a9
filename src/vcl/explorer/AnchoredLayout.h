#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

// Keeps a window's controls where its form put them as the window is
// resized: each control keeps its distance to the window's sides it is
// anchored to, and stretches where it is anchored to both sides of a
// direction. A control names its anchors in the form, in its dynamic
// property "anchors" ("left top right bottom", any of them; "left top" where
// it names none). The window's size in the form is the size it asks for; it
// may be made smaller, down to minimumShare of it in each direction, where a
// small or much scaled screen has no room for it (the form keeps the
// controls that shrink wide enough for that).
class AnchoredLayout : public QLayout
{
public:
    // Takes the window's direct child widgets as they stand now.
    explicit AnchoredLayout(QWidget* window);
    ~AnchoredLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    static constexpr double minimumShare = 0.7;

private:
    struct Anchored
    {
        QLayoutItem* item;
        QRect designed;
        bool left, top, right, bottom;
    };
    QList<Anchored> m_items;
    QSize m_designed;
};
