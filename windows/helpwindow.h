#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class IconList;
class PictureView;

/// The help window "Hilfe": pictures of the EDL manager's export settings that the program needs, on
/// one scrollable page, and after it pages on the check report, the cue sheet and opening timelines
/// (text with pictures of those windows); the tabs are the contents. Created once; the page shown and
/// the scroll positions stay where the user left them.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    explicit HelpWindow(const IconList &icons, QWidget *parent = nullptr);

    /// Pixels the pictures move per click on a scroll-bar arrow (or per arrow key).
    static constexpr int kScrollStep = 43;

    QTabWidget *pages = nullptr;
    QWidget *page = nullptr;
    QScrollArea *scrollBox = nullptr;
    PictureView *titlePicture = nullptr;    ///< title line of the EDL manager
    PictureView *managerPicture = nullptr;  ///< its main window with a master EDL, type File_32
    PictureView *commentsPicture = nullptr; ///< options dialog, page Comments: Clip Names on
    PictureView *optionsPicture = nullptr;  ///< options dialog, page Options: Optimize the EDL on
    QList<QScrollArea *> topicPages;        ///< "Prüfbericht", "Musikfolge", "Zeitleiste öffnen"
    QList<QLabel *> topicPictures;          ///< the pictures of those pages, named by their resource
    QWidget *buttonPanel = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

    void okClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createPage();
    void createPictures(QWidget *content);
    void createTopicPages();
    void createButtons(const IconList &icons);
};
