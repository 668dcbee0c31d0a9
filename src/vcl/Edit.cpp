#include "Edit.h"

#include "DevicePixels.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QtMath>

namespace {
// The program's style, but a field's panel drawn on whole device pixels.
class FieldStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (element == PE_PanelLineEdit && frame) {
            const DevicePixelArea area = devicePixelArea(*painter, option->rect);
            if (!area.device.isEmpty() && area.scale != qFloor(area.scale)) {
                QImage panel(area.device.size(), QImage::Format_ARGB32_Premultiplied);
                panel.fill(Qt::transparent);
                QPainter device(&panel);
                device.setRenderHints(painter->renderHints());
                QStyleOptionFrame copy(*frame);
                copy.rect = QRect(QPoint(0, 0), area.device.size());
                // No widget: a style that sizes what it draws by the
                // widget's scale (the Windows theme's) draws one image pixel a
                // unit, as the device's painter says.
                QProxyStyle::drawPrimitive(element, &copy, &device, nullptr);
                device.end();
                putOnDevicePixels(*painter, area, panel);
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

QStyle* fieldStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new FieldStyle;
        style->setParent(qApp);
    }
    return style;
}
} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    setStyle(fieldStyle());
}
