#include "AnchoredLayout.h"

#include <QWidget>
#include <QWidgetItem>

AnchoredLayout::AnchoredLayout(QWidget* window) : QLayout(nullptr), m_designed(window->size())
{
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        const QString names = child->property("anchors").toString();
        const QStringList anchors = names.isEmpty()
                                        ? QStringList{QStringLiteral("left"), QStringLiteral("top")}
                                        : names.split(QLatin1Char(' '));
        m_items.append(
            {new QWidgetItem(child), child->geometry(), anchors.contains(QLatin1String("left")),
             anchors.contains(QLatin1String("top")), anchors.contains(QLatin1String("right")),
             anchors.contains(QLatin1String("bottom"))});
    }
    window->setLayout(this);
}

AnchoredLayout::~AnchoredLayout()
{
    for (const Anchored& anchored : std::as_const(m_items))
        delete anchored.item;
}

void AnchoredLayout::addItem(QLayoutItem* item)
{
    m_items.append({item, item->geometry(), true, true, false, false});
}

int AnchoredLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* AnchoredLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).item : nullptr;
}

QLayoutItem* AnchoredLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index).item;
}

QSize AnchoredLayout::sizeHint() const
{
    return m_designed;
}

QSize AnchoredLayout::minimumSize() const
{
    return (QSizeF(m_designed) * minimumShare).toSize();
}

void AnchoredLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int grownX = rect.width() - m_designed.width();
    const int grownY = rect.height() - m_designed.height();
    // One direction at a time: moved where anchored to the far side only,
    // stretched where anchored to both.
    const auto along = [](int start, int length, bool nearSide, bool farSide, int grown) {
        if (farSide && !nearSide)
            return std::pair{start + grown, length};
        if (farSide && nearSide)
            return std::pair{start, length + grown};
        return std::pair{start, length};
    };
    for (const Anchored& anchored : std::as_const(m_items)) {
        const QRect& r = anchored.designed;
        const auto [x, width] = along(r.x(), r.width(), anchored.left, anchored.right, grownX);
        const auto [y, height] = along(r.y(), r.height(), anchored.top, anchored.bottom, grownY);
        anchored.item->setGeometry(QRect(rect.x() + x, rect.y() + y, width, height));
    }
}
