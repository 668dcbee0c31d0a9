#pragma once

#include <QLabel>

// A label that sizes itself to its text, keeping its top-left corner, so a
// caption is never cut whatever face the system gives its font. Its text is
// set through TLabel (QLabel's setText() is not virtual).
class TLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit TLabel(QWidget* parent = nullptr);

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);

public slots:
    void setText(const QString& text);

protected:
    bool event(QEvent* event) override;

private:
    void fitToText();

    bool m_autoSize = true;
};
