# Sourced by the outside checks: writes a whole pen file (every pen 4 units
# wide and solid) to "$1", since the requester reads the chosen table at start
# and refuses one that is cut short.
whole_pen_file() {
    {
        printf '[PenSettings]\r\n'
        n=0
        while [ $n -lt 256 ]; do
            printf 'Pen%dWidth=4\r\nPen%dPattern=0 - Solid\r\n' $n $n
            n=$((n + 1))
        done
        printf '\r\n[Miscellaneous]\r\nPlotFileDPI=400\r\nForcePens=0\r\nUseColors=0\r\nRevertToUnattend=0\r\nNumOfCopies=1\r\n'
        printf '\r\n[Borders]\r\nLeftBorder=0\r\nRightBorder=0\r\nTopBorder=0\r\nBottomBorder=0\r\n'
        printf '\r\n[Calcomp]\r\nChecksum=Off\r\nSyncChar=0\r\nEndOfMsg=0\r\nStepsPerInch=0\r\n'
    } >"$1"
}
