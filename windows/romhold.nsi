; The Windows installer of Kestrin Romhold: the window, romhold-cli, the Japanese
; translation with Qt's own and the licence texts of Qt into Program Files, a Start-menu
; entry, and an uninstaller registered with Windows with the size it takes. Built by the
; build (target windows_installer):
;   makensis -DVERSION=... -DVERSION_MAJOR=... -DVERSION_MINOR=... -DVERSION_PATCH=...
;            -DWINDOW_EXE=... -DCLI_EXE=... -DTRANSLATION=... -DQT_TRANSLATION=...
;            -DQT_NOTICE=... -DQT_NOTICE_PAGE=... -DLGPL=... -DGPL=... -DICON=...
;            -DOUTFILE=... romhold.nsi
; QT_NOTICE_PAGE is the notice with each paragraph on one line, for the licence page,
; which wraps the text to its own width.
; Runs silently with /S; the folder can be chosen with /D=<folder> (last on the line).

Unicode true
Target amd64-unicode
; zlib: a fifth of the time LZMA takes to pack, for a quarter more size.
SetCompressor zlib
ManifestDPIAware true

!include "FileFunc.nsh"
!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "Kestrin Romhold"
!define PUBLISHER "Kestrin Romhold"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KestrinRomhold"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_MAJOR}.${VERSION_MINOR}.${VERSION_PATCH}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\romhold.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${QT_NOTICE_PAGE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} needs a 64-bit edition of Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    SetShellVarContext all
    !insertmacro MUI_LANGDLL_DISPLAY
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Install"
    SetOutPath "$INSTDIR"
    File "/oname=romhold.exe" "${WINDOW_EXE}"
    File "/oname=romhold-cli.exe" "${CLI_EXE}"
    ; Where the window looks for it on a Japanese desktop.
    SetOutPath "$INSTDIR\translations"
    File "/oname=romhold_jpn.qm" "${TRANSLATION}"
    ; Qt's own texts, loaded beside ours: the buttons of its questions, its dialogs.
    File "/oname=qtbase_ja.qm" "${QT_TRANSLATION}"
    SetOutPath "$INSTDIR\licenses"
    File "/oname=Qt-NOTICE.txt" "${QT_NOTICE}"
    File "/oname=LGPL-3.0.txt" "${LGPL}"
    File "/oname=GPL-3.0.txt" "${GPL}"

    SetOutPath "$INSTDIR"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\romhold.exe" "" "$INSTDIR\romhold.exe" 0

    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\romhold.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    ; What the installed files take, in KB, as Windows lists it beside the program.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\romhold.exe"
    Delete "$INSTDIR\romhold-cli.exe"
    Delete "$INSTDIR\translations\romhold_jpn.qm"
    Delete "$INSTDIR\translations\qtbase_ja.qm"
    RMDir "$INSTDIR\translations"
    Delete "$INSTDIR\licenses\Qt-NOTICE.txt"
    Delete "$INSTDIR\licenses\LGPL-3.0.txt"
    Delete "$INSTDIR\licenses\GPL-3.0.txt"
    RMDir "$INSTDIR\licenses"
    Delete "$INSTDIR\uninstall.exe"
    ; Only when empty: files the user put there stay.
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
