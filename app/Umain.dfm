object Fmain: TFmain
  Left = 259
  Top = 146
  BorderIcons = [biSystemMenu]
  BorderStyle = bsSingle
  Caption = 'Tarvix Brekso - Cambiar Secuencia actual NCF'
  ClientHeight = 421
  ClientWidth = 472
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Icon.Data = {kolvane.ico}
  KeyPreview = True
  OldCreateOrder = False
  Position = poScreenCenter
  OnKeyDown = FormKeyDown
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object Bevel2: TBevel
    Left = 7
    Top = 196
    Width = 460
    Height = 124
    Shape = bsFrame
    Style = bsRaised
  end
  object Bevel1: TBevel
    Left = 8
    Top = 336
    Width = 458
    Height = 50
    Shape = bsFrame
    Style = bsRaised
  end
  object Label3: TLabel
    Left = 18
    Top = 212
    Width = 100
    Height = 13
    Caption = 'BASE DE DATOS'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clNavy
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object Label1: TLabel
    Left = 18
    Top = 248
    Width = 76
    Height = 13
    Caption = 'TIPO FISCAL'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clNavy
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object Label5: TLabel
    Left = 18
    Top = 288
    Width = 107
    Height = 13
    Caption = 'NUMERO ACTUAL'
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clNavy
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object btok: TBitBtn
    Left = 25
    Top = 346
    Width = 121
    Height = 34
    Caption = 'OK'
    TabOrder = 2
    OnClick = btokClick
    Glyph.Data = {bbok.bmp}
    NumGlyphs = 2
  end
  object btcancelar: TBitBtn
    Left = 318
    Top = 346
    Width = 121
    Height = 34
    Cancel = True
    Caption = '&Cancelar'
    TabOrder = 3
    OnClick = btcancelarClick
    Glyph.Data = {bbcancel.bmp}
    NumGlyphs = 2
  end
  object bar1: TStatusBar
    Left = 0
    Top = 402
    Width = 472
    Height = 19
    Panels = <
      item
        Alignment = taCenter
        Width = 50
      end>
    SimplePanel = False
    SizeGrip = False
  end
  object cbodatos: TComboBox
    Left = 131
    Top = 208
    Width = 297
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    Sorted = True
    TabOrder = 1
    OnExit = cbodatosExit
  end
  object ednumeroactual: TEdit
    Left = 131
    Top = 284
    Width = 153
    Height = 21
    TabOrder = 0
  end
  object edtipofiscal: TComboBox
    Left = 132
    Top = 246
    Width = 61
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    Items.Strings = (
      '01'
      '02'
      '03'
      '04'
      '11'
      '12'
      '13'
      '14'
      '15')
    TabOrder = 5
    OnExit = edtipofiscalExit
  end
  object eddatos: TEdit
    Left = 233
    Top = 360
    Width = 0
    Height = 21
    ReadOnly = True
    TabOrder = 6
    OnDblClick = eddatosDblClick
  end
  object ListBox1: TListBox
    Left = 8
    Top = 7
    Width = 459
    Height = 178
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clNavy
    Font.Height = -13
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ItemHeight = 16
    Items.Strings = (
      'Tarvix Brekso. Cambiar Secuencia Actual NCF.'
      ''
      '1- Buscar la base de datos que vamos a usar.'
      ''
      '2- Escogemos el Tipo Fiscal. '
      ''
      '3- Ingresamos el N'#250'mero Actual del Tipo Fiscal seleccionado.'
      ''
      '4- Le Damos un clic en OK.')
    ParentFont = False
    TabOrder = 7
  end
  object OpenDialog1: TOpenDialog
    DefaultExt = '*.gdb'
    Filter = 'Base de Datos|*.gdb'
    Options = [ofHideReadOnly, ofEnableSizing]
    Left = 432
    Top = 232
  end
  object ibdestino: TIBTransaction
    Active = False
    DefaultDatabase = beta
    AutoStopAction = saNone
    Left = 432
    Top = 264
  end
  object beta: TIBDatabase
    DatabaseName = 'C:\TARVIX\CONTABILIDAD\DATOS.GDB'
    Params.Strings = (
      'user_name=sysdba')
    LoginPrompt = False
    DefaultTransaction = ibdestino
    IdleTimer = 0
    SQLDialect = 1
    TraceFlags = []
    AllowStreamedConnected = False
    Connected = True
    Left = 400
    Top = 264
  end
  object qgral: TIBQuery
    Database = beta
    Transaction = ibdestino
    BufferChunks = 1000
    CachedUpdates = False
    Left = 368
    Top = 264
  end
  object qcompania: TIBQuery
    Database = beta
    Transaction = ibdestino
    BufferChunks = 1000
    CachedUpdates = False
    SQL.Strings = (
      'select * from compania')
    Left = 336
    Top = 264
    object qcompaniaCOMPANIA: TIntegerField
      FieldName = 'COMPANIA'
      Origin = 'COMPANIA.COMPANIA'
    end
    object qcompaniaNOMBRE: TIBStringField
      FieldName = 'NOMBRE'
      Origin = 'COMPANIA.NOMBRE'
      Size = 60
    end
  end
  object empresas: TIBDatabase
    DatabaseName = 'C:\Tarvix\Contabilidad\EMPRESAS.GDB'
    Params.Strings = (
      'user_name=sysdba')
    LoginPrompt = False
    DefaultTransaction = ibempresas
    IdleTimer = 0
    SQLDialect = 1
    TraceFlags = []
    AllowStreamedConnected = False
    Connected = True
    Left = 400
    Top = 296
  end
  object ibempresas: TIBTransaction
    Active = True
    DefaultDatabase = empresas
    AutoStopAction = saNone
    Left = 432
    Top = 296
  end
  object qempresas: TIBQuery
    Database = empresas
    Transaction = ibempresas
    BufferChunks = 1000
    CachedUpdates = False
    SQL.Strings = (
      'SELECT *  FROM EMPRESAS')
    Left = 368
    Top = 296
    object qempresasCODIGO: TIBStringField
      FieldName = 'CODIGO'
      Origin = 'EMPRESAS.CODIGO'
      Size = 10
    end
    object qempresasNOMBRE: TIBStringField
      FieldName = 'NOMBRE'
      Origin = 'EMPRESAS.NOMBRE'
      Size = 50
    end
    object qempresasALIAS: TIBStringField
      FieldName = 'ALIAS'
      Origin = 'EMPRESAS.ALIAS'
    end
    object qempresasBASEDATOS: TIBStringField
      FieldName = 'BASEDATOS'
      Origin = 'EMPRESAS.BASEDATOS'
      Size = 100
    end
    object qempresasESTATUS: TIBStringField
      FieldName = 'ESTATUS'
      Origin = 'EMPRESAS.ESTATUS'
      Size = 1
    end
    object qempresasCONEXION: TIBStringField
      FieldName = 'CONEXION'
      Origin = 'EMPRESAS.CONEXION'
      Size = 1
    end
    object qempresasREMOTA: TIBStringField
      FieldName = 'REMOTA'
      Origin = 'EMPRESAS.REMOTA'
      Size = 100
    end
    object qempresasTIPO: TIBStringField
      FieldName = 'TIPO'
      Origin = 'EMPRESAS.TIPO'
      Size = 3
    end
    object qempresasCLAVE: TIBStringField
      FieldName = 'CLAVE'
      Origin = 'EMPRESAS.CLAVE'
      Size = 10
    end
    object qempresasSYSOPERATIVO: TIBStringField
      FieldName = 'SYSOPERATIVO'
      Origin = 'EMPRESAS.SYSOPERATIVO'
      Size = 1
    end
  end
  object tempresas: TIBDataSet
    Database = empresas
    Transaction = ibempresas
    BufferChunks = 1000
    CachedUpdates = False
    SelectSQL.Strings = (
      'SELECT * FROM EMPRESAS')
    Left = 336
    Top = 296
    object tempresasCODIGO: TIBStringField
      FieldName = 'CODIGO'
      Origin = 'EMPRESAS.CODIGO'
      Size = 10
    end
    object tempresasNOMBRE: TIBStringField
      FieldName = 'NOMBRE'
      Origin = 'EMPRESAS.NOMBRE'
      Size = 50
    end
    object tempresasALIAS: TIBStringField
      FieldName = 'ALIAS'
      Origin = 'EMPRESAS.ALIAS'
    end
    object tempresasBASEDATOS: TIBStringField
      FieldName = 'BASEDATOS'
      Origin = 'EMPRESAS.BASEDATOS'
      Size = 100
    end
    object tempresasESTATUS: TIBStringField
      FieldName = 'ESTATUS'
      Origin = 'EMPRESAS.ESTATUS'
      Size = 1
    end
    object tempresasCONEXION: TIBStringField
      FieldName = 'CONEXION'
      Origin = 'EMPRESAS.CONEXION'
      Size = 1
    end
    object tempresasREMOTA: TIBStringField
      FieldName = 'REMOTA'
      Origin = 'EMPRESAS.REMOTA'
      Size = 100
    end
    object tempresasTIPO: TIBStringField
      FieldName = 'TIPO'
      Origin = 'EMPRESAS.TIPO'
      Size = 3
    end
    object tempresasCLAVE: TIBStringField
      FieldName = 'CLAVE'
      Origin = 'EMPRESAS.CLAVE'
      Size = 10
    end
    object tempresasSYSOPERATIVO: TIBStringField
      FieldName = 'SYSOPERATIVO'
      Origin = 'EMPRESAS.SYSOPERATIVO'
      Size = 1
    end
  end
end
