; Mossfern's installer. tools/make-dist runs makensis on this file with
; VERSION (1.2.3), VERSION4 (1.2.3.0), OUTFILE, and LISTS: a folder holding
; install_files.nsh and remove_files.nsh, the release's files to install and
; to remove again.
;
; Started normally it installs for the current user, without administrator
; rights, into the user's local programs folder; started elevated it
; installs for all users into Program Files. Either way it makes Mossfern
; the user's screen saver, as Windows' own Install of a .scr does, and
; registers its uninstaller in the installed-apps list of that scope.

Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Mossfern"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SPI_SETSCREENSAVEACTIVE 17
; SPIF_UPDATEINIFILE | SPIF_SENDCHANGE
!define SPI_UPDATE_AND_BROADCAST 3

Name "Mossfern"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Mossfern"
BrandingText "Mossfern ${VERSION}"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=0 "ProductName" "Mossfern"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Mossfern ${VERSION} Setup"
VIAddVersionKey /LANG=0 "CompanyName" "the Mossfern developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) the Mossfern developers"

Var AllUsers

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(OpenSaverSettings)"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenSaverSettings
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for systems in neither language; NSIS picks
; the page language from the user's default UI language.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString WelcomeText ${LANG_ENGLISH} "This installs Mossfern ${VERSION}, a screen saver that shows the pictures of your picture folder, and makes it your screen saver.$\r$\n$\r$\nSettings from an earlier version are kept.$\r$\n$\r$\nClick Next to continue."
LangString WelcomeText ${LANG_JAPANESE} "Mossfern ${VERSION} をインストールし、スクリーンセーバーに設定します。Mossfern はピクチャフォルダーの画像を表示するスクリーンセーバーです。$\r$\n$\r$\n以前の版の設定はそのまま使えます。$\r$\n$\r$\n続けるには [次へ] をクリックしてください。"
LangString OpenSaverSettings ${LANG_ENGLISH} "Open the screen saver settings"
LangString OpenSaverSettings ${LANG_JAPANESE} "スクリーンセーバーの設定を開く"

Function .onInit
  ; /CurrentUser or /AllUsers choose the scope; without either, an elevated
  ; start installs for all users.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AllUsers" $1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${Else}
    ClearErrors
    ${GetOptions} $0 "/CurrentUser" $1
    ${If} ${Errors}
      Call IsElevated
      Pop $AllUsers
    ${EndIf}
  ${EndIf}
  ${If} $AllUsers == 1
    ; Unless /D= named another folder.
    ${If} $INSTDIR == "$LOCALAPPDATA\Programs\Mossfern"
      StrCpy $INSTDIR "$PROGRAMFILES\Mossfern"
    ${EndIf}
    SetShellVarContext all
  ${EndIf}
  ; A new version goes where the installed one is.
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

; 1 when the process runs with an elevated token: started with "Run as
; administrator", or by an administrator where UAC is off. An administrator
; under UAC who did not ask for elevation gets 0, as a standard user does.
Function IsElevated
  Push $0
  Push $1
  Push $2
  StrCpy $2 0
  ; TOKEN_QUERY of the current process (pseudo-handle -1); TokenElevation (20).
  System::Call 'advapi32::OpenProcessToken(p -1, i 0x8, *p .r1) i .r0'
  ${If} $0 != 0
    System::Call 'advapi32::GetTokenInformation(p r1, i 20, *i .r2, i 4, *i) i .r0'
    ${If} $0 == 0
      StrCpy $2 0
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
  ${If} $2 != 0
    StrCpy $2 1
  ${EndIf}
  Pop $1
  Pop $0
  Exch $2
FunctionEnd

Section
  ; The licence texts change with the libraries of each version.
  RMDir /r "$INSTDIR\licenses"
  !include "${LISTS}/install_files.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Windows' Install of a .scr writes the saver's short path: Windows starts
  ; the saver by appending " /s" to this value, so it must hold no space.
  GetFullPathName /SHORT $0 "$INSTDIR\Mossfern.scr"
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $0
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  System::Call 'user32::SystemParametersInfo(i ${SPI_SETSCREENSAVEACTIVE}, i 1, i 0, i ${SPI_UPDATE_AND_BROADCAST})'

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Mossfern"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "the Mossfern developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Mossfern.scr,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function OpenSaverSettings
  ExecShell "" "$SYSDIR\rundll32.exe" 'desk.cpl,InstallScreenSaver "$INSTDIR\Mossfern.scr"'
FunctionEnd

Function un.onInit
  ; The uninstaller sits in the folder it removes; the all-users entry
  ; names that folder when the installation was for all users.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    SetShellVarContext all
  ${EndIf}
FunctionEnd

Section Uninstall
  ; Windows' own way back to no screen saver, and only when the setting
  ; still names this saver in one of the forms it may have been written in.
  GetFullPathName /SHORT $1 "$INSTDIR\Mossfern.scr"
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 != ""
    ${If} $0 == $1
    ${OrIf} $0 == "$INSTDIR\Mossfern.scr"
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
      System::Call 'user32::SystemParametersInfo(i ${SPI_SETSCREENSAVEACTIVE}, i 0, i 0, i ${SPI_UPDATE_AND_BROADCAST})'
    ${EndIf}
  ${EndIf}

  ; Only what the installer put here goes; the settings file
  ; (Mossferncfg.txt in the local application-data folder) is the user's.
  !include "${LISTS}/remove_files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
