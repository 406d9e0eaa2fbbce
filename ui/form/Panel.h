#pragma once

#include <QFrame>
#include <QPainter>
#include <QString>
#include <qdrawutil.h>

// A panel in the manner of the original layout: an opaque area in the parent's colour with an
// optional outer and inner bevel of one pixel each and a centred caption, which controls placed on
// the panel may cover.
class TPanel : public QFrame {
public:
    enum class Bevel { None, Lowered, Raised };

    explicit TPanel(QWidget* parent) : QFrame(parent) {
        setAutoFillBackground(true);
        setFrameShape(QFrame::NoFrame);
    }

    void SetBevels(Bevel outer, Bevel inner) {
        outer_ = outer;
        inner_ = inner;
        update();
    }
    Bevel OuterBevel() const { return outer_; }
    Bevel InnerBevel() const { return inner_; }

    void SetCaption(const QString& caption) {
        caption_ = caption;
        update();
    }
    QString Caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QRect r = rect();
        for (Bevel bevel : {outer_, inner_}) {
            if (bevel == Bevel::None)
                continue;
            qDrawShadePanel(&painter, r, palette(), bevel == Bevel::Lowered, 1);
            r.adjust(1, 1, -1, -1);
        }
        if (!caption_.isEmpty()) {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(r, Qt::AlignCenter, caption_);
        }
    }

private:
    QString caption_;
    Bevel outer_ = Bevel::None;
    Bevel inner_ = Bevel::None;
};
