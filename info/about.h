#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QUrl>

#include <functional>

class QPushButton;
class TImageList;
class TPicture;

namespace tarvello::info {
/// The rights notice of the about box: heading and one-line notice.
inline constexpr char kRightsHeading[] = "Copyright:";
inline constexpr char kRightsNotice[] = "\u00A9 2026 Tarvello";
} // namespace tarvello::info

/// A label that acts as a link: hand cursor, and `clicked` on a left click.
class TLinkLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

/// The raised-and-lowered bevelled panel of the about box; it also paints the mirrored reflections
/// of the pictures placed on it.
class TBevelPanel : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    /// Paints a fading mirror image of `picture` right below its drawn content.
    void addReflection(TPicture *picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Reflection {
        TPicture *picture;
        QImage image; ///< drawn at cachedRatio, rebuilt when the screen's pixel ratio changes
    };
    QList<Reflection> fReflections;
    qreal fCachedRatio = 0;
};

/// The about box "Über Tarvello": program name, version, rights notice and the maker's contact and web
/// site as links that open in the desktop's mail program and browser.
class TAboutBox : public QDialog
{
    Q_OBJECT

public:
    /// Hands an address to the desktop (QDesktopServices::openUrl by default); tests pass a recorder.
    using UrlOpener = std::function<void(const QUrl &)>;

    explicit TAboutBox(const TImageList &icons, QWidget *parent = nullptr, UrlOpener opener = {});

    TBevelPanel *Panel1 = nullptr;
    TPicture *sImage2 = nullptr;  ///< the globe
    TPicture *sImage1 = nullptr;  ///< the maker's logo
    QLabel *Label1 = nullptr;     ///< "Programmname:"
    QLabel *Label2 = nullptr;     ///< "Tarvello"
    QLabel *Label3 = nullptr;     ///< "Version:"
    QLabel *Label4 = nullptr;     ///< "3.4.0"
    QLabel *Label5 = nullptr;     ///< rights heading
    QLabel *Label6 = nullptr;     ///< rights notice
    QLabel *Label7 = nullptr;     ///< "Kontakt:"
    TLinkLabel *Label8 = nullptr; ///< contact address, opens a new mail
    QLabel *Label10 = nullptr;    ///< "Website:"
    TLinkLabel *Label9 = nullptr; ///< web-site host, opens the browser
    QPushButton *OKButton = nullptr;

    void Label8Click();
    void Label9Click();

    /// Colour of the two links: the highlight colour of the desktop style's own palette, which the
    /// program's theme does not change.
    static QColor LinkColour();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createPanel();
    void createRows();
    void createButton(const TImageList &icons);
    void colourLinks();

    UrlOpener fOpenUrl;
};
