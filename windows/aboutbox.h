#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QUrl>

#include <functional>

class QPushButton;
class IconList;
class PictureView;

namespace tarvello {
/// The rights notice of the about box: heading and one-line notice.
inline constexpr char kRightsHeading[] = "Copyright:";
inline constexpr char kRightsNotice[] = "\u00A9 2026 Tarvello";
} // namespace tarvello

/// A label that acts as a link: hand cursor, and `clicked` on a left click.
class LinkLabel : public QLabel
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
class BevelPanel : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    /// Paints a fading mirror image of `picture` right below its drawn content.
    void addReflection(PictureView *picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Reflection
    {
        PictureView *picture;
        QImage image; ///< drawn at cachedRatio, rebuilt when the screen's pixel ratio changes
    };
    QList<Reflection> fReflections;
    qreal fCachedRatio = 0;
};

/// The about box "Über Tarvello": program name, version, rights notice and the maker's contact and web
/// site as links that open in the desktop's mail program and browser.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    /// Hands an address to the desktop (QDesktopServices::openUrl by default); tests pass a recorder.
    using UrlOpener = std::function<void(const QUrl &)>;

    explicit AboutBox(const IconList &icons, QWidget *parent = nullptr, UrlOpener opener = {});

    BevelPanel *bevelPanel = nullptr;
    PictureView *globe = nullptr;     ///< the globe
    PictureView *logo = nullptr;      ///< the maker's logo
    QLabel *nameCaption = nullptr;    ///< "Programmname:"
    QLabel *nameLabel = nullptr;      ///< "Tarvello"
    QLabel *versionCaption = nullptr; ///< "Version:"
    QLabel *versionLabel = nullptr;   ///< "3.4.0"
    QLabel *rightsHeading = nullptr;  ///< rights heading
    QLabel *rightsNotice = nullptr;   ///< rights notice
    QLabel *contactCaption = nullptr; ///< "Kontakt:"
    LinkLabel *contactLink = nullptr; ///< contact address, opens a new mail
    QLabel *webCaption = nullptr;     ///< "Website:"
    LinkLabel *webLink = nullptr;     ///< web-site host, opens the browser
    QPushButton *okButton = nullptr;

    void openContactMail();
    void openWebSite();

    /// Colour of the two links: the highlight colour of the desktop style's own palette, which the
    /// program's theme does not change.
    static QColor linkColour();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createPanel();
    void createRows();
    void createButton(const IconList &icons);
    void colourLinks();

    UrlOpener fOpenUrl;
};
