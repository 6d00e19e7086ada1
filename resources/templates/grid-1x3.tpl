format=PG1
name=Three in a column
style=free
size=160,360
element=Photo Rect 0 0 160 120
element=Photo Rect 0 120 160 120
element=Photo Rect 0 240 160 120
