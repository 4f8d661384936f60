; The per-user installer of one deployment. packaging/build-installer.sh
; passes every value as a define, taken from the build's package.env:
;   QV_DEPLOYMENT QV_VERSION QV_COMPANY_NAME QV_INSTALL_FOLDER QV_EXE QV_ICON
;   QV_OUTFILE
; and QV_TARGET, the stub that matches the executable: x86-unicode (the
; default) for the shipped 32-bit program, amd64-unicode for a 64-bit build.
; With QV_SIGN_SCRIPT (packaging/sign-file.sh) the uninstaller is signed
; before it is packed, so that the one the installer writes is signed too,
; and so is the installer once written.
; No administrator rights: everything goes under the user's own profile and
; HKCU, so the player can install without asking anyone.

!macro QV_REQUIRE name
  !ifndef ${name}
    !error "installer.nsi: -D${name}=... is missing"
  !endif
!macroend
!insertmacro QV_REQUIRE QV_DEPLOYMENT
!insertmacro QV_REQUIRE QV_VERSION
!insertmacro QV_REQUIRE QV_COMPANY_NAME
!insertmacro QV_REQUIRE QV_INSTALL_FOLDER
!insertmacro QV_REQUIRE QV_EXE
!insertmacro QV_REQUIRE QV_ICON
!insertmacro QV_REQUIRE QV_OUTFILE

!ifndef QV_TARGET
  ; The shipped program is 32-bit; so is its installer, to run wherever it does.
  !define QV_TARGET x86-unicode
!endif
!if "${QV_TARGET}" != "x86-unicode"
  !if "${QV_TARGET}" != "amd64-unicode"
    !error "installer.nsi: QV_TARGET is x86-unicode or amd64-unicode, not '${QV_TARGET}'"
  !endif
!endif

!ifdef QV_SIGN_SCRIPT
  !uninstfinalize '"${QV_SIGN_SCRIPT}" "%1" "the uninstaller"' = 0
  !finalize '"${QV_SIGN_SCRIPT}" "%1" "the installer"' = 0
!endif

Unicode true
Target ${QV_TARGET}
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel user

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"

!define QV_EXE_NAME "Quorvale.exe"
!define QV_UNINSTALLER "Uninstall.exe"
!define QV_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${QV_INSTALL_FOLDER}"
!define QV_SHORTCUT_NAME "${QV_INSTALL_FOLDER}.lnk"

Name "${QV_INSTALL_FOLDER}"
OutFile "${QV_OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${QV_INSTALL_FOLDER}"
; A new version goes where the old one is, even if the player chose another
; folder then.
InstallDirRegKey HKCU "${QV_UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${QV_VERSION}"
VIFileVersion "${QV_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${QV_INSTALL_FOLDER}"
VIAddVersionKey /LANG=1033 "CompanyName" "${QV_COMPANY_NAME}"
VIAddVersionKey /LANG=1033 "FileDescription" "${QV_INSTALL_FOLDER} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${QV_VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${QV_VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${QV_COMPANY_NAME}"

!define MUI_ICON "${QV_ICON}"
!define MUI_UNICON "${QV_ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\${QV_EXE_NAME}"

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"
LangString QV_DESKTOP_SHORTCUT ${LANG_ENGLISH} "Desktop shortcut"
LangString QV_DESKTOP_SHORTCUT ${LANG_SIMPCHINESE} "桌面快捷方式"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "!${QV_INSTALL_FOLDER}" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  ; Over an older version the files are replaced in place.
  SetOverwrite on
  File "/oname=${QV_EXE_NAME}" "${QV_EXE}"
  WriteUninstaller "$INSTDIR\${QV_UNINSTALLER}"

  CreateShortCut "$SMPROGRAMS\${QV_SHORTCUT_NAME}" "$INSTDIR\${QV_EXE_NAME}" "" \
                 "$INSTDIR\${QV_EXE_NAME}" 0

  WriteRegStr HKCU "${QV_UNINSTALL_KEY}" "DisplayName" "${QV_INSTALL_FOLDER}"
  WriteRegStr HKCU "${QV_UNINSTALL_KEY}" "DisplayVersion" "${QV_VERSION}"
  WriteRegStr HKCU "${QV_UNINSTALL_KEY}" "Publisher" "${QV_COMPANY_NAME}"
  WriteRegStr HKCU "${QV_UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${QV_EXE_NAME},0"
  WriteRegStr HKCU "${QV_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${QV_UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${QV_UNINSTALLER}"'
  WriteRegStr HKCU "${QV_UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${QV_UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${QV_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${QV_UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${QV_UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "$(QV_DESKTOP_SHORTCUT)" SecDesktop
  CreateShortCut "$DESKTOP\${QV_SHORTCUT_NAME}" "$INSTDIR\${QV_EXE_NAME}" "" \
                 "$INSTDIR\${QV_EXE_NAME}" 0
SectionEnd

; Reinstalled without the desktop shortcut: the one an earlier install made
; goes, so that what is on the desktop matches the latest choice.
Section "-Desktop shortcut left out"
  ${IfNot} ${SectionIsSelected} ${SecDesktop}
    Delete "$DESKTOP\${QV_SHORTCUT_NAME}"
  ${EndIf}
SectionEnd

; Only what the installer made: the browser's cache and cookies, and any file
; the player put in the folder, stay.
Section "Uninstall"
  Delete "$INSTDIR\${QV_EXE_NAME}"
  Delete "$INSTDIR\${QV_UNINSTALLER}"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${QV_SHORTCUT_NAME}"
  Delete "$DESKTOP\${QV_SHORTCUT_NAME}"
  DeleteRegKey HKCU "${QV_UNINSTALL_KEY}"
SectionEnd
