#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>

// A picture shown at its own size from the top-left corner, neither stretched
// nor centred: whatever does not fit is cut off at the right and bottom.
// On a screen with twice as many pixels per point it shows the picture's
// "@2x" variant (file@2x.png beside file.png) when there is one, so it stays
// sharp. The picture is read when the image is first shown, not before.
class TImage : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

public:
    explicit TImage(QWidget* parent = nullptr);

    // The picture's file (or resource) name.
    QString picture() const { return m_picture; }
    void setPicture(const QString& fileName);

protected:
    bool event(QEvent* event) override;

private:
    void loadPicture();

    QString m_picture;
    qreal m_loadedRatio = 0;
};
