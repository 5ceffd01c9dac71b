REM Prints the demonstration label
RUNQX SHIPPING
