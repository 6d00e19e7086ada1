format=PG1
name=Two side by side
style=free
size=300,200
element=Photo Rect 0 0 150 200
element=Photo Rect 150 0 150 200
