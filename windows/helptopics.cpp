// The help's pages beside "EDL Settings": the check report, the cue sheet and opening timelines, each a
// text with pictures of the window it explains. The pictures are rendered from the program's own windows
// (scripts/help-pictures) and compiled in under :/help.

#include "windows/helpwindow.h"

#include "widgets/fonts.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

/// One block of a page: a paragraph (rich text) or a picture with the line under it.
struct Block
{
    // For a paragraph this holds rich text. For a picture it holds plain caption text, which is
    // HTML-escaped before it is shown.
    const char16_t *text = nullptr;
    const char *picture = nullptr; ///< resource path; the text is then the picture's caption
};

// One help tab: its label and its blocks, in the order they appear down the page.
struct Topic
{
    // The label of the tab, added after "EDL Settings".
    const char16_t *caption;
    // Paragraphs and pictures in any order; each picture is followed by its caption line.
    QList<Block> blocks;
};

QList<Topic> Topics()
{
    // Each entry is a caption and its blocks. A block with one string is a paragraph; a block with
    // a string and a ":/help" path is a picture with that string as its caption.
    return {
        {u"Pr\u00FCfbericht",
         {
             {u"<h3>Pr\u00FCfbericht</h3>"
              u"<p>Der Pr\u00FCfbericht vergleicht die Cue-Liste mit der EDL, aus der sie entstanden ist. "
              u"Nach jedem "
              u"\u00D6ffnen einer EDL und nach jedem \u201ERechnen TC\u201C pr\u00FCft das Programm die EDL "
              u"im "
              u"Hintergrund; rechts neben \u201E\u00D6ffnen EDL\u201C steht dann, was es gefunden hat "
              u"(\u201EKeine Hinweise\u201C, \u201E3 Hinweise\u201C). Ein Klick darauf oder der "
              u"Men\u00FCpunkt "
              u"\u201EPr\u00FCfbericht\u201C \u00F6ffnet den Bericht. Eine EDL \u00FCber 16 MB wird erst "
              u"gepr\u00FCft, "
              u"wenn Sie den Bericht \u00F6ffnen. Der Bericht \u00E4ndert nichts an der Cue-Liste des "
              u"Hauptfensters.</p>"
              u"<p>Oben stehen jede gepr\u00FCfte EDL mit der Zahl ihrer Events und wie viele davon in der "
              u"Cue-Liste "
              u"stehen, die Bildrate der Pr\u00FCfung und die Zahl der Hinweise jeder Art.</p>"
              u"<p><b>Hinweise</b>: je Zeile eine Stelle, an der Cue-Liste und EDL nicht "
              u"\u00FCbereinstimmen, mit "
              u"Event, Zeile der EDL, Clipname in der EDL und Titel in der Cue-Liste (\u201E(nicht in der "
              u"Cue-Liste)\u201C, wenn die Musik dort fehlt). Die h\u00E4ufigsten Arten:</p>"
              u"<ul>"
              u"<li>\u201ETitel eines anderen Events\u201C, \u201ETitel aus einer anderen Zeile des "
              u"Events\u201C, "
              u"\u201EZeilen zusammengef\u00FCgt\u201C: In und Out geh\u00F6ren zu einem Event, der Titel "
              u"stammt "
              u"aber nicht (nur) aus dessen Clipnamen.</li>"
              u"<li>\u201EText aus dem Titel entfernt\u201C, \u201EName abgeschnitten\u201C: die Bereinigung "
              u"der EDL "
              u"hat den Namen ver\u00E4ndert, etwa \u201ECLAUDIA.WAV\u201C zu \u201ECLIA.WAV\u201C.</li>"
              u"<li>\u201EAusgelassen: Kleinbuchstaben\u201C, \u201EAusgelassen: Dateiendung\u201C, "
              u"\u201EAusgelassen: Zeichen oder Eventzeile\u201C: ein Audio-Event fehlt in der Cue-Liste, "
              u"weil sein "
              u"Name kleine Buchstaben, eine Endung wie .AIF oder .FLAC oder Sonderzeichen enth\u00E4lt.</li>"
              u"<li>\u201EKeine Audiodatei\u201C, \u201EName ohne Audio-Endung\u201C: ein Titel ohne die "
              u"Endung einer "
              u"Audiodatei.</li>"
              u"<li>\u201EBildrate passt nicht\u201C, \u201ERecord-Out vor Record-In\u201C: die EDL "
              u"widerspricht der "
              u"gew\u00E4hlten Bildrate oder sich selbst.</li>"
              u"</ul>"},
             {u"Der Pr\u00FCfbericht mit seinen Hinweisen", ":/help/checkreport-findings.png"},
             {u"<p><b>Korrigierte Liste</b>: die Musik, wie sie in der EDL wirklich spielt, eine Zeile je "
              u"Audio-Event mit eigenem Clipnamen: Event, In, Out, L\u00E4nge und Titel. \u00DCber mehrere "
              u"Zeilen "
              u"umbrochene Clipnamen sind zusammengesetzt, \u00DCberblendungen bis zu ihrem Ende gerechnet. "
              u"Die "
              u"L\u00E4nge ist echte Zeit: angefangene Sekunden als MM:SS, oder HH:MM:SS:FF, wenn \u201EOhne "
              u"frames\u201C nicht angehakt ist.</p>"
              u"<p><b>Summen je Titel</b>: f\u00FCr jedes Werk die Zahl seiner Cues und ihre "
              u"Gesamtl\u00E4nge.</p>"
              u"<p>\u201EKorrigierte Liste als Text\u201C, \u201EKorrigierte Liste als HTML\u201C, "
              u"\u201ESummen als "
              u"Text\u201C und \u201ESummen als HTML\u201C speichern die Listen; vorgeschlagen wird der Name "
              u"der EDL "
              u"mit \u201E-korrigiert\u201C oder \u201E-summen\u201C in ihrem Ordner. \u201EMusikfolge\u201C "
              u"\u00F6ffnet die Musikfolge derselben EDL.</p>"},
             {u"Die korrigierte Liste", ":/help/checkreport-corrected.png"},
         }},
        {u"Musikfolge",
         {
             {u"<h3>Musikfolge</h3>"
              u"<p>Die Musikfolge ist die Liste der Musik einer Produktion, wie sie die "
              u"Verwertungsgesellschaft "
              u"verlangt. Sie \u00F6ffnet sich \u00FCber den Men\u00FCpunkt \u201EMusikfolge\u201C f\u00FCr "
              u"die "
              u"ge\u00F6ffnete EDL, \u00FCber \u201EMusikfolge\u201C im Pr\u00FCfbericht oder nach "
              u"\u201EZeitleiste "
              u"\u00F6ffnen \u2026\u201C. Jede Zeile ist ein Cue mit Titel, In, Out und L\u00E4nge und den "
              u"Angaben "
              u"zu seinem Werk; darunter stehen die Summen je Werk. Die Bildrate der EDLs w\u00E4hlen Sie "
              u"oben: "
              u"\u201EAus der Datei\u201C liest jede EDL mit ihrer eigenen.</p>"
              u"<p><b>Werkekatalog</b>: Komponist, Texter, Verlag, Label/Library, Katalognr., ISRC, ISWC und "
              u"die "
              u"Standard-Nutzung eines Werks stehen im Werkekatalog, den alle Produktionen teilen; was Sie "
              u"in die "
              u"Tabelle eintragen, wird sofort dort gespeichert. \u201EKatalog importieren \u2026\u201C "
              u"liest die "
              u"Werkliste einer Library (Text oder XLSX), \u201EKatalog exportieren \u2026\u201C schreibt "
              u"den Katalog. "
              u"Mit \u201EMedienordner hinzuf\u00FCgen \u2026\u201C und \u201ETags lesen\u201C "
              u"\u00FCbernimmt das "
              u"Programm die Angaben aus den Tags der Audiodateien.</p>"
              u"<p><b>Rechteinhaber</b>: neben der Tabelle stehen die Rechteinhaber des Werks des "
              u"gew\u00E4hlten Cues, "
              u"jeder mit Rolle (Komponist, Textdichter, Komponist und Textdichter, Bearbeiter, Verlag, "
              u"Subverlag), "
              u"Name, Gesellschaft (GEMA, AKM, SUISA, \u2026), IPI-Nummer und Anteil in Prozent; die Anteile "
              u"sollen "
              u"zusammen 100 % ergeben. Darunter die Hinweise zu diesem Cue, etwa \u201EKein Komponist "
              u"angegeben\u201C oder eine fehlerhafte ISWC.</p>"},
             {u"Die Musikfolge mit den Rechteinhabern des gew\u00E4hlten Cues", ":/help/cuesheet.png"},
             {u"<p><b>Produktionsdokument</b>: was nur diese Produktion betrifft \u2013 die "
              u"Produktionsangaben "
              u"(Titel, Episode, Sender, Erstausstrahlung \u2026), die Bildrate, die Nutzung einzelner Cues, "
              u"Clips, "
              u"die \u201EKein Musikwerk\u201C oder \u201EIst Musik\u201C sind, und mit \u201EGleiches Werk "
              u"wie "
              u"\u2026\u201C zusammengef\u00FChrte Werke \u2013 steht in einer Datei neben der ersten EDL, "
              u"benannt "
              u"nach ihr mit \u201E.production.json\u201C. Sie wird bei jeder \u00C4nderung geschrieben; "
              u"\u201EProduktion speichern unter \u2026\u201C w\u00E4hlt eine andere Datei.</p>"
              u"<p>\u201EAls CSV speichern\u201C, \u201EAls Excel-Datei speichern\u201C und \u201EAls PDF "
              u"speichern\u201C geben die Musikfolge f\u00FCr die Meldung aus.</p>"},
         }},
        {u"Zeitleiste \u00F6ffnen",
         {
             {u"<h3>Zeitleiste \u00F6ffnen</h3>"
              u"<p>Statt einer EDL kann die Musikfolge auch aus der Zeitleiste eines Schnittsystems "
              u"entstehen. Der "
              u"Men\u00FCpunkt \u201EZeitleiste \u00F6ffnen \u2026\u201C liest eine solche Datei:</p>"
              u"<ul>"
              u"<li>XML im Format xmeml, Endung .xml,</li>"
              u"<li>FCPXML, Endung .fcpxml, oder ein Paket .fcpxmld,</li>"
              u"<li>OpenTimelineIO, Endung .otio,</li>"
              u"<li>der Session-Text einer Tonmischung (\u201ESession Info As Text\u201C mit den Clips "
              u"der Spuren), Endung .txt.</li>"
              u"</ul>"
              u"<p>Das Format erkennt das Programm am Inhalt, nicht an der Endung. Eine Zeitleiste "
              u"l\u00E4sst sich "
              u"auch auf das Hauptfenster ziehen. Enth\u00E4lt die Datei mehrere Sequenzen oder Projekte, "
              u"fragt "
              u"das Programm, welche gelesen werden soll.</p>"},
             {u"Der Men\u00FCpunkt \u201EZeitleiste \u00F6ffnen \u2026\u201C", ":/help/timeline-menu.png"},
             {u"<p>Die Musik der Zeitleiste erscheint in der Musikfolge wie die einer EDL, mit der Bildrate "
              u"der "
              u"Zeitleiste; Clips, die das Programm nicht einordnen kann, nennt es unter den Hinweisen. Die "
              u"EDL "
              u"im Hauptfenster, ihre Liste und Cue-Tabelle bleiben dabei unver\u00E4ndert.</p>"
              u"<p>In einem Session-Text liegt die Musik auf den Musikspuren: zuerst die aktiven, nicht "
              u"stummen Spuren, deren Name mit MX, MUS, Music, Musik oder Score beginnt, ohne Mischungen "
              u"und Spuren der internationalen Fassung. \u201EMusikspuren \u2026\u201C neben dem "
              u"Dateinamen listet alle Spuren mit ihrem Zustand (inaktiv, stumm, ausgeblendet) und der "
              u"Zahl ihrer Clips; die angehakten Spuren z\u00E4hlen, gleich in welchem Zustand, und "
              u"werden im Produktionsdokument gespeichert. Stumme Clips z\u00E4hlen nie.</p>"},
             {u"Die Musikfolge einer Zeitleiste", ":/help/timeline-sheet.png"},
         }},
    };
}

// Every paragraph and caption is made here, so all of them look and behave alike.
QLabel *TextLabel(const QString &html, QWidget *parent)
{
    auto *label = new QLabel(html, parent);
    // Rich text is forced rather than auto-detected, so the tags in the paragraphs are always
    // rendered as HTML.
    label->setTextFormat(Qt::RichText);
    // With word wrap on, the label's width follows the scroll area, and long paragraphs break into
    // lines instead of widening the page.
    label->setWordWrap(true);
    // Text can be selected and copied with the mouse. Only that interaction flag is set, so the
    // label takes no keyboard interaction.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

// Adds one scrolling tab per topic, after the "EDL Settings" tab. pages must already exist, which
// is why the constructor calls createPage first. Each page is a vertical layout of labels. The
// picture labels are kept in topicPictures and the scroll areas in topicPages.
void HelpWindow::createTopicPages()
{
    for (const Topic &topic : Topics()) {
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        // The horizontal bar is off and the content is resized to the viewport, so the width stays
        // fixed and only the height scrolls.
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The vertical bar is always shown, so its width never appears or disappears as pages
        // differ in length, and the wrapped text keeps the same width.
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setWidgetResizable(true);
        // Uses the same step as the "EDL Settings" tab (kScrollStep), so the arrow keys scroll
        // every tab alike.
        scroll->verticalScrollBar()->setSingleStep(kScrollStep);
        // With strong focus, the page takes the keyboard after a click or Tab, and the arrow keys
        // then scroll it.
        scroll->setFocusPolicy(Qt::StrongFocus);

        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(16, 8, 16, 16);
        layout->setSpacing(8);
        for (const Block &block : topic.blocks) {
            // Every block in Topics has text; for a picture it is the caption.
            const QString text = QString::fromUtf16(block.text);
            // A block without a picture adds one paragraph label and goes on to the next block.
            if (!block.picture) {
                layout->addWidget(TextLabel(text, content));
                continue;
            }
            auto *picture = new QLabel(content);
            // The resource path is plain ASCII, so it is read as Latin-1.
            picture->setPixmap(QPixmap(QString::fromLatin1(block.picture)));
            picture->setAlignment(Qt::AlignHCenter);
            // A thin line sets the window's picture off from the page.
            picture->setFrameShape(QFrame::Box);
            picture->setFrameShadow(QFrame::Plain);
            picture->setForegroundRole(QPalette::Mid);
            // The Box frame draws one pixel on each side, so 2×2 is added to the pixmap's size: a
            // 600×400 picture gives a 602×402 label. The fixed size keeps the layout from
            // stretching the picture.
            picture->setFixedSize(picture->pixmap().size() + QSize(2, 2));
            // The tooltip repeats the caption, so it can be read while the picture is on screen
            // even if the caption is scrolled out of view.
            picture->setToolTip(text);
            // Naming each picture after its resource path tells the entries of topicPictures
            // apart.
            picture->setObjectName(QString::fromLatin1(block.picture));
            topicPictures.append(picture);
            // The caption is escaped and set in italics, so it reads as plain text under the
            // picture.
            auto *caption = TextLabel(QStringLiteral("<i>%1</i>").arg(text.toHtmlEscaped()), content);
            caption->setAlignment(Qt::AlignHCenter);
            // The picture is centred within the layout instead of being stretched across its full
            // width.
            layout->addWidget(picture, 0, Qt::AlignHCenter);
            layout->addWidget(caption);
        }
        // The stretch takes up the spare height, so a short page stays at the top instead of
        // spreading its blocks apart.
        layout->addStretch(1);
        scroll->setWidget(content);
        pages->addTab(scroll, QString::fromUtf16(topic.caption));
        topicPages.append(scroll);
    }
}
