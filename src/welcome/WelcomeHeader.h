// The welcome screen's header: the drop zone for PDFs and the home of the "Välj fil…" buttons. It
// shows an expanded and a compact layer by the collapse progress of its geometry; only one of them
// takes clicks. The header itself has no click action.
#pragma once

#include "welcome/WelcomeHeaderGeometry.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>

class QPushButton;
class QVariantAnimation;
class ScaleFadeEffect;

class WelcomeHeader : public QWidget {
    Q_OBJECT

public:
    explicit WelcomeHeader(QWidget *parent = nullptr);

    // Returns whether the drop is accepted.
    void setDropHandler(std::function<bool(const QList<QUrl> &)> handler);

    const WelcomeHeaderGeometry &headerGeometry() const { return m_geometry; }
    // Lays out both layers and the border for g; the caller places and sizes the header itself.
    void setHeaderGeometry(const WelcomeHeaderGeometry &g);

    bool isDropTargeted() const { return m_dropTargeted; }

    QWidget *expandedLayer() const { return m_expanded; }
    QWidget *compactLayer() const { return m_compact; }
    QPushButton *expandedButton() const { return m_expandedButton; }
    QPushButton *compactButton() const { return m_compactButton; }

signals:
    void chooseFileClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setDropTargeted(bool targeted);
    void placeLayers();

    WelcomeHeaderGeometry m_geometry;
    std::function<bool(const QList<QUrl> &)> m_dropHandler;
    bool m_dropTargeted = false;
    double m_targetMix = 0; // 0 secondary … 1 accent border, animated
    QVariantAnimation *m_targetAnimation;
    QWidget *m_expanded;
    QWidget *m_compact;
    QPushButton *m_expandedButton;
    QPushButton *m_compactButton;
    ScaleFadeEffect *m_expandedEffect;
    ScaleFadeEffect *m_compactEffect;
};
