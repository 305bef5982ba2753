#include "desktop/title_bar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <wayland-client.h>

#include <cstring>

#include "desktop/look.h"

namespace gravlet {
namespace {

// Everything the bar draws is fixed in pixels, its title font included, so
// that the window's outer size is the same whatever fonts are installed.
// A bar's height includes the outline above it and the line below it.
struct BarMetrics {
  int height;
  int buttonWidth;
  int titlePixelSize;
};
constexpr BarMetrics WindowBar{26, 30, 13};
// A tool window gets the narrow bar openbox gives one: 20 pixels from the
// outline to the line below, as its default theme draws it on X11.
constexpr BarMetrics ToolBar{20, 22, 11};
constexpr int Edge = 1;
constexpr int TitleIndent = 8;

const BarMetrics& MetricsFor(const QWidget& window) {
  return window.windowType() == Qt::Tool ? ToolBar : WindowBar;
}

// The title and the glyphs of a window that is not the active one: halfway
// to the bar's colour.
QColor Dimmed(const QColor& ink, const QColor& bar) {
  return QColor((ink.red() + bar.red()) / 2, (ink.green() + bar.green()) / 2,
                (ink.blue() + bar.blue()) / 2);
}

}  // namespace

bool CompositorDrawsTitleBars() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  bool offered = false;
  static const wl_registry_listener listener{
      [](void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
        if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
          *static_cast<bool*>(data) = true;
        }
      },
      [](void*, wl_registry*, uint32_t) {},
  };
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &offered);
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return offered;
}

namespace {

// The bar across the top and a one-pixel outline round the window, in one
// widget over the whole window, masked to the two, so that everything else
// reaches the window's own children.
class TitleBar : public QWidget {
 public:
  TitleBar(QWidget& window, TitleButtons buttons)
      : QWidget(&window), window_(window), buttons_(buttons), metrics_(MetricsFor(window)) {
    setObjectName(QStringLiteral("OwnTitleBar"));
    setMouseTracking(true);
    Fit();
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_) {
      switch (event->type()) {
        case QEvent::Resize: Fit(); break;
        case QEvent::WindowTitleChange:
        case QEvent::ActivationChange: update(); break;
        default: break;
      }
    }
    return QWidget::eventFilter(watched, event);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QPalette& colours = palette();
    const int barHeight = metrics_.height;
    const QColor bar = colours.color(QPalette::Active, QPalette::Window);
    const QColor text = colours.color(QPalette::Active, QPalette::WindowText);
    const QColor ink = window_.isActiveWindow() ? text : Dimmed(text, bar);
    painter.fillRect(0, 0, width(), barHeight, bar);
    painter.fillRect(0, barHeight - 1, width(), 1, colours.color(QPalette::Active, QPalette::Mid));
    const QColor outline = colours.color(QPalette::Active, QPalette::Dark);
    painter.fillRect(0, 0, width(), Edge, outline);
    painter.fillRect(0, height() - Edge, width(), Edge, outline);
    painter.fillRect(0, 0, Edge, height(), outline);
    painter.fillRect(width() - Edge, 0, Edge, height(), outline);

    for (Button button : Buttons()) {
      const QRect box = ButtonBox(button);
      // Held down and still over it: pressed; pointed at: lit.
      if (button == pressed_ && button == hovered_) {
        painter.fillRect(box, colours.color(QPalette::Active, QPalette::Mid));
      } else if (button == hovered_ && pressed_ == Button::None) {
        painter.fillRect(box, colours.color(QPalette::Active, QPalette::Midlight));
      }
      PaintGlyph(painter, button, box, ink);
    }

    painter.setFont(BoldArial(metrics_.titlePixelSize));
    painter.setPen(ink);
    const int left = Edge + TitleIndent;
    const int right = ButtonBox(Buttons().back()).left() - TitleIndent;
    const QRect titleBox(left, Edge, right - left, barHeight - 1 - Edge);
    const QString title =
        painter.fontMetrics().elidedText(window_.windowTitle(), Qt::ElideRight, titleBox.width());
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    pressed_ = ButtonAt(at);
    hovered_ = pressed_;
    if (pressed_ == Button::None && at.y() < metrics_.height) {
      // The compositor moves the window from here on, until the release.
      if (QWindow* handle = window_.windowHandle()) handle->startSystemMove();
    }
    update();
  }

  // A double click on the bar maximises elsewhere; these windows keep their
  // size, so it only counts as the press it is.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = ButtonAt(event->position().toPoint());
    hovered_ = pressed_;
    update();
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    const Button under = ButtonAt(event->position().toPoint());
    if (under != hovered_) {
      hovered_ = under;
      update();
    }
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    const Button pressed = pressed_;
    const Button under = ButtonAt(event->position().toPoint());
    pressed_ = Button::None;
    hovered_ = under;
    update();
    // Only a release over the button it went down on acts.
    if (pressed == Button::None || pressed != under) return;
    if (pressed == Button::Minimise) {
      window_.showMinimized();
    } else if (QWindow* handle = window_.windowHandle()) {
      // The way the compositor's close request comes in: the window gets
      // its close event from the platform.
      handle->close();
    }
  }

  void leaveEvent(QEvent*) override {
    hovered_ = Button::None;
    update();
  }

 private:
  enum class Button { None, Close, Minimise };

  void Fit() {
    setGeometry(window_.rect());
    const QRect inside = rect().adjusted(Edge, metrics_.height, -Edge, -Edge);
    setMask(QRegion(rect()) - QRegion(inside));
  }

  // From the right.
  QList<Button> Buttons() const {
    if (buttons_ == TitleButtons::MinimiseAndClose) return {Button::Close, Button::Minimise};
    return {Button::Close};
  }

  QRect ButtonBox(Button button) const {
    const int fromRight = static_cast<int>(Buttons().indexOf(button)) + 1;
    return QRect(width() - Edge - fromRight * metrics_.buttonWidth, Edge, metrics_.buttonWidth,
                 metrics_.height - 1 - Edge);
  }

  Button ButtonAt(QPoint point) const {
    for (Button button : Buttons()) {
      if (ButtonBox(button).contains(point)) return button;
    }
    return Button::None;
  }

  // Glyphs of whole logical pixels, so that they stay sharp at any whole
  // scale: a bar for minimise, a cross of 2-pixel steps for close.
  static void PaintGlyph(QPainter& painter, Button button, QRect box, const QColor& colour) {
    constexpr int Size = 10;
    const int left = box.left() + (box.width() - Size) / 2;
    const int top = box.top() + (box.height() - Size) / 2;
    if (button == Button::Minimise) {
      painter.fillRect(left, top + Size - 2, Size, 2, colour);
      return;
    }
    for (int step = 0; step < Size - 1; ++step) {
      painter.fillRect(left + step, top + step, 2, 2, colour);
      painter.fillRect(left + Size - 2 - step, top + step, 2, 2, colour);
    }
  }

  QWidget& window_;
  const TitleButtons buttons_;
  const BarMetrics& metrics_;
  Button pressed_ = Button::None;
  Button hovered_ = Button::None;
};

}  // namespace

bool DrawsOwnTitleBars() {
  static const bool drawn = QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
                            !CompositorDrawsTitleBars();
  return drawn;
}

void AddTitleBarWhereNeeded(QWidget& window, TitleButtons buttons) {
  if (!DrawsOwnTitleBars() ||
      window.findChild<QWidget*>(QStringLiteral("OwnTitleBar"), Qt::FindDirectChildrenOnly)) {
    return;
  }
  // The window's kind stays; its title hints would only bring Qt's frame
  // back.
  const int barHeight = MetricsFor(window).height;
  window.setWindowFlags((window.windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
  const QList<QWidget*> below = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* child : below) {
    if (!child->isWindow()) child->move(child->pos() + QPoint(Edge, barHeight));
  }
  const QMargins margins = window.contentsMargins();
  window.setContentsMargins(margins + QMargins(Edge, barHeight, Edge, Edge));
  new TitleBar(window, buttons);
}

}  // namespace gravlet
