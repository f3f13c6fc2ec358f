#pragma once
// The main window: pick a company, pick a fiscal type, see its current number, type a new
// one and press OK. The layout and the data-access objects come from Umain.dfm.
#include "Buttons.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <QString>

class TIBDatabase;
class TIBTransaction;
class TIBQuery;
class TIBDataSet;
class TField;

class TFmain : public TForm {
public:
    explicit TFmain(TComponent* owner);

    // Visible controls, in the order of the description.
    TBevel* Bevel2 = nullptr;
    TBevel* Bevel1 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label5 = nullptr;
    TBitBtn* btok = nullptr;
    TBitBtn* btcancelar = nullptr;
    TStatusBar* bar1 = nullptr;
    TComboBox* cbodatos = nullptr;
    TEdit* ednumeroactual = nullptr;
    TComboBox* edtipofiscal = nullptr;
    TEdit* eddatos = nullptr;
    TListBox* ListBox1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;

    // Company side.
    TIBTransaction* ibdestino = nullptr;
    TIBDatabase* beta = nullptr;
    TIBQuery* qgral = nullptr;
    TIBQuery* qcompania = nullptr;
    // Catalogue side.
    TIBDatabase* empresas = nullptr;
    TIBTransaction* ibempresas = nullptr;
    TIBQuery* qempresas = nullptr;
    TIBDataSet* tempresas = nullptr;
    TField* qempresasCODIGO = nullptr;
    TField* tempresasCODIGO = nullptr;
    TField* tempresasCONEXION = nullptr;
    TField* tempresasREMOTA = nullptr;
    TField* tempresasBASEDATOS = nullptr;

    // Event handlers, bound by name in the description.
    void FormShow(TObject* sender);
    void FormKeyDown(TObject* sender, Word& key, TShiftState shift);
    void cbodatosExit(TObject* sender);
    void edtipofiscalExit(TObject* sender);
    void btokClick(TObject* sender);
    void btcancelarClick(TObject* sender);
    void eddatosDblClick(TObject* sender);
    void btabrirClick(TObject* sender);

    // Fills the company list from the catalogue.
    void CargarEmpresas();
    // Points the company connection at the database of the catalogue row with this code.
    void ConectarEmpresa(const QString& codigo);

protected:
    void PublishMethods(TMethodTable& methods) override;

private:
    void bindComponents();
};

extern TFmain* Fmain;

// The fixed texts of the window's operator messages.
namespace FmainMessages {
inline const QString CatalogueConnectionFailed =
    QStringLiteral("Error en la conexión de la base de datos,favor verificar");
inline const QString CompanyConnectionFailed =
    QStringLiteral("No se pudo establecer conexion con la base de datos. Favor contactar el Administrador ");
inline const QString TypeDoesNotExist = QStringLiteral("Este Tipo Fiscal No Existe...");
inline const QString CheckTypeAndDatabase = QStringLiteral("Verificar codigo del tipo fiscal y base de datos");
inline const QString DigitsWrong = QStringLiteral("Los Digitos estan Mal Favor volver a Digitarlos...");
inline const QString UpdateDone = QStringLiteral("Proceso Terminado Correctamente  ");
inline const QString UpdateFailed = QStringLiteral("Proceso ha Fallado Favor volver a intentar....  ");
}  // namespace FmainMessages
