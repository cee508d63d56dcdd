#pragma once

#include <QDialog>

class QPushButton;
class QScrollArea;
class QTabWidget;
class TImageList;
class TPicture;

/// The help window "Hilfe": pictures of the EDL manager's export settings that the program needs,
/// on one scrollable page. Created once; the scroll position stays where the user left it.
class TTForm2 : public QDialog
{
    Q_OBJECT

public:
    explicit TTForm2(const TImageList &icons, QWidget *parent = nullptr);

    /// Pixels the pictures move per click on a scroll-bar arrow (or per arrow key).
    static constexpr int kScrollStep = 43;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet = nullptr;
    QScrollArea *JvScrollBox1 = nullptr;
    TPicture *Image3 = nullptr; ///< title line of the EDL manager
    TPicture *Image1 = nullptr; ///< its main window with a master EDL, type File_32
    TPicture *Image2 = nullptr; ///< options dialog, page Comments: Clip Names on
    TPicture *Image7 = nullptr; ///< options dialog, page Options: Optimize the EDL on
    QWidget *Panel2 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    void OKBtnClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createPage();
    void createPictures(QWidget *content);
    void createButtons(const TImageList &icons);
};
