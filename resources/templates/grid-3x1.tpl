format=PG1
name=Three in a row
style=free
size=360,160
element=Photo Rect 0 0 120 160
element=Photo Rect 120 0 120 160
element=Photo Rect 240 0 120 160
