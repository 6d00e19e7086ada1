format=PG1
name=Four squares
style=free
size=300,300
element=Photo Rect 0 0 150 150
element=Photo Rect 150 0 150 150
element=Photo Rect 0 150 150 150
element=Photo Rect 150 150 150 150
