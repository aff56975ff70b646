-- Start-up, menu and version tables.

CREATE TABLE SYSDATA (
    NOMCORP     TEXT    NOT NULL,
    LOGO_INDEX  INTEGER NOT NULL,
    IdCliente   INTEGER NULL,
    LOGO        BLOB    NULL,
    VJVER       TEXT    NOT NULL DEFAULT ''
);

CREATE TABLE Usuarios (
    IdUsuario     TEXT    NOT NULL PRIMARY KEY COLLATE NOCASE,
    Nombre        TEXT    NOT NULL,
    ClaveHash     TEXT    NOT NULL DEFAULT '',
    Activo        INTEGER NOT NULL DEFAULT 1,
    ResetPassword INTEGER NOT NULL DEFAULT 0,
    LastLogin     DATETIME NULL
);

CREATE TABLE MenuGrupos (
    IdModulo TEXT    NOT NULL,
    IdMenu   TEXT    NOT NULL,
    Nombre   TEXT    NOT NULL,
    Orden    INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (IdModulo, IdMenu)
);

CREATE TABLE MenuOpciones (
    IdTabla  INTEGER PRIMARY KEY,
    IdModulo TEXT    NOT NULL,
    IdPadre  TEXT    NOT NULL,
    IdMenu   TEXT    NOT NULL,
    Nombre   TEXT    NOT NULL,
    Orden    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX MenuOpciones_Padre ON MenuOpciones (IdModulo, IdPadre, Orden);

CREATE TABLE Permisos (
    IdUsuario TEXT NOT NULL COLLATE NOCASE,
    IdMenu    TEXT NOT NULL,
    PRIMARY KEY (IdUsuario, IdMenu)
);

CREATE TABLE Favoritos (
    IdTabla   INTEGER PRIMARY KEY,
    IdUsuario TEXT    NOT NULL COLLATE NOCASE,
    IdOpcion  INTEGER NOT NULL REFERENCES MenuOpciones (IdTabla),
    UNIQUE (IdUsuario, IdOpcion)
);

CREATE TABLE OpcionesRestringidas (
    IdMenu TEXT NOT NULL PRIMARY KEY
);

CREATE TABLE Modulos (
    IdModulo       TEXT    NOT NULL PRIMARY KEY,
    VersionMinima  TEXT    NOT NULL DEFAULT '',
    Intervalo      INTEGER NOT NULL DEFAULT 60000 CHECK (Intervalo BETWEEN 0 AND 65535),
    MensajeBloqueo TEXT    NOT NULL DEFAULT ''
);

CREATE TABLE Parametros (
    Clave TEXT NOT NULL PRIMARY KEY,
    Valor TEXT NULL
);
