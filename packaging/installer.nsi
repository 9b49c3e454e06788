; Per-user installer of Gribouk, in French. The game writes Reglages.cfg and SCORES.sco in its
; current directory, so it goes to a folder the player can write, and its shortcut starts there.
; makensis -DSOURCE_DIR=<folder holding Gribouk.exe, Data, LISEZMOI.txt, README.txt> -DICON=<.ico> -DOUTPUT=<setup.exe>

; A 64-bit installer, like the game it installs: a Wine without its 32-bit part runs only these.
Target amd64-unicode
!include "MUI2.nsh"

!define PRODUCT "Gribouk"
!define VERSION "1.0"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Gribouk"

Name "${PRODUCT}"
OutFile "${OUTPUT}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Gribouk"
SetCompressor /SOLID lzma

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Gribouk" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${SOURCE_DIR}\Gribouk.exe"
  File "${SOURCE_DIR}\LISEZMOI.txt"
  File "${SOURCE_DIR}\README.txt"
  SetOutPath "$INSTDIR\Data"
  File /r "${SOURCE_DIR}\Data\*.*"

  ; The shortcut's working directory is the output path at the time it is made.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\Gribouk"
  CreateShortCut "$SMPROGRAMS\Gribouk\Gribouk.lnk" "$INSTDIR\Gribouk.exe" "" "$INSTDIR\Gribouk.exe" 0
  CreateShortCut "$SMPROGRAMS\Gribouk\Désinstaller Gribouk.lnk" "$INSTDIR\uninstall.exe"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Gribouk"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Gribouk.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "L'équipe Gribouk"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize ${SecMain} $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "un.Gribouk" UnSecMain
  SectionIn RO
  Delete "$INSTDIR\Gribouk.exe"
  Delete "$INSTDIR\LISEZMOI.txt"
  Delete "$INSTDIR\README.txt"
  RMDir /r "$INSTDIR\Data"
  Delete "$SMPROGRAMS\Gribouk\Gribouk.lnk"
  Delete "$SMPROGRAMS\Gribouk\Désinstaller Gribouk.lnk"
  RMDir "$SMPROGRAMS\Gribouk"
  Delete "$INSTDIR\uninstall.exe"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Left in place unless the player asks: the folder then still holds the settings and scores.
  RMDir "$INSTDIR"
SectionEnd

; Unticked by default, so a silent uninstall keeps the player's files.
Section /o "un.Supprimer aussi mes réglages et mes meilleurs scores" UnSecPlayerFiles
  Delete "$INSTDIR\Reglages.cfg"
  Delete "$INSTDIR\SCORES.sco"
  RMDir "$INSTDIR"
SectionEnd
