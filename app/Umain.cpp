/*
 * Shows the current number of a fiscal type in a company's database and stores a new one.
 * Construction reads the form description, binds its components and gives both connections their
 * credentials; showing the form fills the company list from the catalogue. Leaving the company box
 * connects to that company, and leaving the type box looks up its number. OK connects again,
 * writes the number and commits. Look-up and update share one query object, so each closes it and
 * sets its own statement first.
 */
#include "Umain.h"

#include "CompanyConnection.h"
#include "ConnectionSettings.h"
#include "DataAccessTexts.h"
#include "IbxStreaming.h"
#include "IntegerText.h"

#include "IBCustomDataSet.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "VirtualKeys.h"
#include "Windows1252.h"

TFmain* Fmain = nullptr;

namespace {

// Commits the update just made; a refused commit is rolled back and reported to the caller.
void CommitOrRollback(TIBTransaction* transaction)
{
    try {
        transaction->Commit();
    } catch (...) {
        try {
            transaction->Rollback();
        } catch (...) {
            // The commit's error is the one that counts; it is rethrown below.
        }
        // The inner handler has ended by now, so this rethrows the commit's exception even when
        // the rollback failed too.
        throw;
    }
}

}  // namespace

TFmain::TFmain(TComponent* owner) : TForm(owner)
{
    // Must come before the description is read, because the reader creates the data-access
    // components by their registered class names.
    RegisterDataAccessClasses();
    ReadComponentResource(this, QStringLiteral(":/forms/Umain.dfm"));
    bindComponents();

    // The user name and the password are settings, never part of the description.
    const auto params = ConnectionParams(LoadConnectionCredentials());
    // Assignment replaces the whole list, so parameters stored in the description do not survive.
    beta->Params() = params;
    empresas->Params() = params;
}

// Looks up each component by its name in the description, so renaming one there means changing it
// here too. It can run only after the description has been read.
void TFmain::bindComponents()
{
    Bevel2 = FindComponentAs<TBevel>("Bevel2");
    Bevel1 = FindComponentAs<TBevel>("Bevel1");
    Label3 = FindComponentAs<TLabel>("Label3");
    Label1 = FindComponentAs<TLabel>("Label1");
    Label5 = FindComponentAs<TLabel>("Label5");
    btok = FindComponentAs<TBitBtn>("btok");
    btcancelar = FindComponentAs<TBitBtn>("btcancelar");
    bar1 = FindComponentAs<TStatusBar>("bar1");
    cbodatos = FindComponentAs<TComboBox>("cbodatos");
    ednumeroactual = FindComponentAs<TEdit>("ednumeroactual");
    edtipofiscal = FindComponentAs<TComboBox>("edtipofiscal");
    eddatos = FindComponentAs<TEdit>("eddatos");
    ListBox1 = FindComponentAs<TListBox>("ListBox1");
    OpenDialog1 = FindComponentAs<TOpenDialog>("OpenDialog1");

    // These pointers are borrowed from the holders, which own the objects. A component of another
    // class raises EReadError, so the window is not built with a null one.
    ibdestino = DataAccessObject<TIBTransaction>(this, "ibdestino");
    beta = DataAccessObject<TIBDatabase>(this, "beta");
    qgral = DataAccessObject<TIBQuery>(this, "qgral");
    qcompania = DataAccessObject<TIBQuery>(this, "qcompania");
    empresas = DataAccessObject<TIBDatabase>(this, "empresas");
    ibempresas = DataAccessObject<TIBTransaction>(this, "ibempresas");
    qempresas = DataAccessObject<TIBQuery>(this, "qempresas");
    tempresas = DataAccessObject<TIBDataSet>(this, "tempresas");
    // Asked for as the base class TField, so the description may declare them as string or integer
    // fields.
    qempresasCODIGO = DataAccessObject<TField>(this, "qempresasCODIGO");
    tempresasCODIGO = DataAccessObject<TField>(this, "tempresasCODIGO");
    tempresasCONEXION = DataAccessObject<TField>(this, "tempresasCONEXION");
    tempresasREMOTA = DataAccessObject<TField>(this, "tempresasREMOTA");
    tempresasBASEDATOS = DataAccessObject<TField>(this, "tempresasBASEDATOS");
}

// The strings are the names by which the description refers to its handlers and must match it.
void TFmain::PublishMethods(TMethodTable& methods)
{
    TForm::PublishMethods(methods);
    methods.Notify("FormShow", [this](TObject* s) { FormShow(s); });
    methods.Key("FormKeyDown", [this](TObject* s, Word& key, TShiftState shift) { FormKeyDown(s, key, shift); });
    methods.Notify("cbodatosExit", [this](TObject* s) { cbodatosExit(s); });
    methods.Notify("edtipofiscalExit", [this](TObject* s) { edtipofiscalExit(s); });
    methods.Notify("btokClick", [this](TObject* s) { btokClick(s); });
    methods.Notify("btcancelarClick", [this](TObject* s) { btcancelarClick(s); });
    methods.Notify("eddatosDblClick", [this](TObject* s) { eddatosDblClick(s); });
    methods.Notify("btabrirClick", [this](TObject* s) { btabrirClick(s); });
}

void TFmain::FormShow(TObject*)
{
    CargarEmpresas();
    eddatos->SetFocus();
}

void TFmain::CargarEmpresas()
{
    // The connection is closed before its path is changed.
    empresas->Close();
    empresas->SetDatabaseName(DataAccessTexts::CataloguePath);
    try {
        empresas->Open();
    } catch (const std::exception&) {
        ShowMessage(FmainMessages::CatalogueConnectionFailed);
        Abort();
    }
    qempresas->Open();
    qempresas->First();
    while (!qempresas->Eof()) {
        cbodatos->Items()->Add(FromWindows1252(qempresasCODIGO->AsString()));
        qempresas->Next();
    }
}

void TFmain::cbodatosExit(TObject*)
{
    // Empty text and "0" do not sort after "0" and leave the current connection alone. "1" does,
    // and so does "01", because a prefix sorts first.
    if (SortsAfterZero(ToWindows1252(cbodatos->Text())))
        ConectarEmpresa(cbodatos->Text());
}

void TFmain::ConectarEmpresa(const QString& codigo)
{
    // Opened on first use and left open, so later calls search the same data set.
    if (!tempresas->Active())
        tempresas->Open();
    // The result is tested only after the company connection is closed. An unknown code therefore
    // also ends the connection to the previous company, and the type look-up then refuses to run.
    const bool found = tempresas->Locate("CODIGO", ToWindows1252(codigo));
    beta->Close();
    // A code that no catalogue row holds names no company: connecting to whatever row the
    // data set stands on would write one company's number into another's database.
    if (!found) {
        ShowMessage(FmainMessages::CompanyConnectionFailed);
        Abort();
    }
    // With CONEXION "R", REMOTA "srv" and BASEDATOS "C:\\d.gdb" the name is "srv:C:\\d.gdb"; with
    // any other CONEXION it is the path alone.
    beta->SetDatabaseName(CompanyConnectionString(tempresasCONEXION->AsString(), tempresasREMOTA->AsString(),
                                                  tempresasBASEDATOS->AsString()));
    try {
        beta->Open();
    } catch (const std::exception&) {
        ShowMessage(FmainMessages::CompanyConnectionFailed);
        Abort();
    }
}

void TFmain::edtipofiscalExit(TObject*)
{
    const QString tipo = edtipofiscal->Text();
    // The look-up needs a two-unit code and an open company connection; one message covers both
    // conditions.
    if (tipo.size() != 2 || !beta->Connected()) {
        ShowMessage(FmainMessages::CheckTypeAndDatabase);
        edtipofiscal->SetFocus();
        return;
    }
    qgral->Close();
    qgral->SetSQL(DataAccessTexts::LookupStatement);
    qgral->ParamByName("tp")->SetAsString(ToWindows1252(tipo));
    qgral->Open();
    // Being at the end straight after opening means that no row matched. Otherwise the number
    // comes from the first row.
    if (!qgral->Eof()) {
        ednumeroactual->SetText(FromWindows1252(qgral->FieldByName("numeroactual")->AsString()));
        return;
    }
    ShowMessage(FmainMessages::TypeDoesNotExist);
    // Clears the selection, so the unknown type does not stay chosen.
    edtipofiscal->SetItemIndex(-1);
    edtipofiscal->SetFocus();
}

void TFmain::btokClick(TObject*)
{
    // Connects again, so the update goes to the company now shown in the box. It stands outside
    // the try block, so a failed connection shows its own message and not UpdateFailed as well.
    ConectarEmpresa(cbodatos->Text());
    const QString tipo = edtipofiscal->Text();
    // A sign or prefix counts towards the eight characters: "-1234567" passes and "-12345678" does
    // not. Empty text passes the length test and fails later, when it is parsed.
    const QString numero = ednumeroactual->Text();
    // Characters, not UTF-16 units: a character outside the BMP counts once.
    if (tipo.size() != 2 || numero.toUcs4().size() > 8) {
        ShowMessage(FmainMessages::DigitsWrong);
        return;
    }
    // A bad number, a failed update and a refused commit all end in the same message.
    try {
        qgral->Close();
        qgral->SetSQL(DataAccessTexts::UpdateStatement);
        // Parsed before anything is executed, so text such as "12a" never reaches the database.
        const auto value = ParseIntegerText(numero);
        if (!value)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(numero));
        qgral->ParamByName("na")->SetAsInteger(*value);
        qgral->ParamByName("tp")->SetAsString(ToWindows1252(tipo));
        qgral->ExecSQL();
        // Reported as stored only once it is durable, and the row is not left locked.
        CommitOrRollback(ibdestino);
    } catch (const std::exception&) {
        ShowMessage(FmainMessages::UpdateFailed);
        return;
    }
    ShowMessage(FmainMessages::UpdateDone);
}

void TFmain::btcancelarClick(TObject*)
{
    Close();
}

void TFmain::eddatosDblClick(TObject*)
{
    btabrirClick(nullptr);
}

void TFmain::btabrirClick(TObject*)
{
    // Cancelling the dialog leaves the text as it was.
    if (OpenDialog1->Execute())
        eddatos->SetText(OpenDialog1->FileName());
}

void TFmain::FormKeyDown(TObject*, Word& key, TShiftState)
{
    // Down and Enter act alike, and Up passes the opposite flag. Other keys do nothing here, and
    // `key` is left unchanged.
    if (key == VK_DOWN || key == VK_RETURN)
        PostNextControlRequest(false);
    else if (key == VK_UP)
        PostNextControlRequest(true);
}
